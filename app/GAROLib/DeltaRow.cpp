#include "DeltaRow.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr size_t maxCommandBytes = 8;
constexpr size_t offsetInCommand = 31;

uint64_t load64(const uint8_t *bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// First index from `index` on where the row differs from its seed, or `length`.
// Unchanged stretches are long in flat content: compare a word at a time.
size_t firstChanged(const uint8_t *row, const uint8_t *seed, size_t index, size_t length)
{
    if constexpr (std::endian::native == std::endian::little) {
        for (; index + 8 <= length; index += 8) {
            const uint64_t difference = load64(row + index) ^ load64(seed + index);
            if (difference != 0)
                return index + size_t(std::countr_zero(difference)) / 8;
        }
    }
    while (index < length && row[index] == seed[index])
        ++index;
    return index;
}

// First index from `index` on where the row equals its seed, or `length`.
size_t firstUnchanged(const uint8_t *row, const uint8_t *seed, size_t index, size_t length)
{
    while (index < length && row[index] != seed[index])
        ++index;
    return index;
}

} // namespace

namespace garo {

size_t deltaRowEncode(const uint8_t *row, const uint8_t *seed, size_t length, uint8_t *output)
{
    uint8_t *out = output;
    size_t written = 0; // end of the last stretch sent
    for (size_t start = firstChanged(row, seed, 0, length); start < length;
         start = firstChanged(row, seed, written, length)) {
        const size_t end = firstUnchanged(row, seed, start + 1, length);
        size_t offset = start - written;
        for (size_t from = start; from < end; from += maxCommandBytes) {
            const size_t count = std::min(maxCommandBytes, end - from);
            *out++ = uint8_t((count - 1) * 32 + std::min(offset, offsetInCommand));
            if (offset >= offsetInCommand) {
                // Further offset bytes follow until one below 255 ends the offset.
                for (size_t rest = offset - offsetInCommand;; rest -= 255) {
                    *out++ = uint8_t(std::min<size_t>(rest, 255));
                    if (rest < 255)
                        break;
                }
            }
            std::memcpy(out, row + from, count);
            out += count;
            offset = 0;
        }
        written = end;
    }
    return size_t(out - output);
}

} // namespace garo
