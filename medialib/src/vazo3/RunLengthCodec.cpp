/*
 * Packs and unpacks runs of bytes with a three-byte sequence introduced by a mark byte. encode
 * does not add the terminating zero, so its caller must; decode relies on that last byte to know
 * where to stop.
 */
#include "RunLengthCodec.h"

#include <algorithm>
#include <cstring>

namespace quillon::vazo3 {

namespace {
constexpr uint8_t kRunMark = 0xFF;
constexpr size_t kLongestRun = 255;
} // namespace

void RunLengthCodec::encode(std::span<const uint8_t> input, std::vector<uint8_t> &out)
{
    size_t i = 0;
    while (i < input.size()) {
        const uint8_t value = input[i];
        size_t run = 1;
        while (i + run < input.size() && run < kLongestRun && input[i + run] == value)
            ++run;
        // A pair is cheaper as two literals, but a mark byte is escaped even when single. Four 5s
        // become FF 04 05, and 300 equal bytes split into runs of 255 and 45.
        if (run >= 3 || value == kRunMark) {
            out.insert(out.end(), {kRunMark, static_cast<uint8_t>(run), value});
        } else {
            out.insert(out.end(), run, value);
        }
        i += run;
    }
}

bool RunLengthCodec::decode(std::span<const uint8_t> packed, std::span<uint8_t> out, size_t &written)
{
    written = 0;
    size_t i = 0;
    // Stopping with one byte left is what keeps the terminator out of the output.
    while (packed.size() - i >= 2) {
        if (packed[i] != kRunMark) {
            if (written == out.size())
                return false;
            out[written++] = packed[i++];
            continue;
        }
        if (packed.size() - i < 3)
            return false;
        const size_t count = packed[i + 1];
        if (count > out.size() - written)
            return false;
        std::memset(out.data() + written, packed[i + 2], count);
        written += count;
        i += 3;
    }
    return true;
}

} // namespace quillon::vazo3
