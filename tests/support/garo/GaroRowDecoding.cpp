/*
 * Expands one compressed raster row from a byte span into a vector, by one of two schemes. Both
 * walk the input with a single index and compare each count with the bytes left before copying.
 * The first rebuilds the row from nothing, so its length is for the caller to judge; the second
 * patches the row it is given and can't change its length.
 */
#include "GaroRowDecoding.h"

#include <algorithm>

namespace garotest {

bool packBitsDecode(std::span<const uint8_t> encoded, std::vector<uint8_t> &row, std::string &error)
{
    row.clear();
    size_t at = 0;
    while (at < encoded.size()) {
        // The sign picks the run type: 0x02 means three literal bytes follow, 0xFE (-2) means the
        // next byte three times.
        const int control = int8_t(encoded[at++]);
        if (control >= 0) {
            const size_t count = size_t(control) + 1;
            if (encoded.size() - at < count) {
                error = "literal of " + std::to_string(count) + " bytes runs past the row at " + std::to_string(at);
                return false;
            }
            row.insert(row.end(), encoded.begin() + at, encoded.begin() + at + count);
            at += count;
        } else if (control == -128) {
            error = "control byte 0x80 at " + std::to_string(at - 1);
            return false;
        } else {
            if (at >= encoded.size()) {
                error = "repeat without its byte at the end";
                return false;
            }
            row.insert(row.end(), size_t(1 - control), encoded[at++]);
        }
    }
    return true;
}

bool deltaRowDecode(std::span<const uint8_t> encoded, std::vector<uint8_t> &row, std::string &error)
{
    size_t at = 0;
    size_t position = 0;
    while (at < encoded.size()) {
        const uint8_t command = encoded[at++];
        // The top three bits hold the count less one, the low five the offset: 0x45 replaces 3
        // bytes after skipping 5.
        const size_t count = size_t(command >> 5) + 1;
        size_t offset = command & 31;
        if (offset == 31) {
            // Extension bytes add up until one is below 255, so 31, 255, 0 gives 286 and the final
            // 0 is required.
            while (true) {
                if (at >= encoded.size()) {
                    error = "offset runs past the row's data";
                    return false;
                }
                const uint8_t more = encoded[at++];
                offset += more;
                if (more < 255)
                    break;
            }
        }
        // Offsets count from the end of the previous replacement, not from the row's start.
        position += offset;
        if (encoded.size() - at < count) {
            error = "replacement of " + std::to_string(count) + " bytes runs past the data";
            return false;
        }
        if (position + count > row.size()) {
            error = "replacement at " + std::to_string(position) + " runs past the row of " + std::to_string(row.size())
                    + " bytes";
            return false;
        }
        std::copy_n(encoded.begin() + at, count, row.begin() + position);
        at += count;
        position += count;
    }
    return true;
}

} // namespace garotest
