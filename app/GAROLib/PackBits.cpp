#include "PackBits.h"

#include "WordLoad.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

using garo::load64;

constexpr size_t maxSegment = 128;
constexpr size_t minRun = 3;

// Index of the first byte in [from, end) that starts three equal bytes lying
// inside [from, end), or `end` when there is none. Eight candidates are tested
// at once: a zero byte of (x ^ y) | (y ^ z) marks three equal bytes.
size_t findRun(const uint8_t *input, size_t from, size_t end)
{
    size_t index = from;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t ones = 0x0101010101010101u;
        constexpr uint64_t highs = 0x8080808080808080u;
        for (; index + 10 <= end; index += 8) {
            const uint64_t x = load64(input + index);
            const uint64_t y = load64(input + index + 1);
            const uint64_t z = load64(input + index + 2);
            const uint64_t difference = (x ^ y) | (y ^ z);
            // The lowest flagged byte is exact; borrows only flag bytes above it.
            const uint64_t zeroBytes = (difference - ones) & ~difference & highs;
            if (zeroBytes != 0)
                return index + size_t(std::countr_zero(zeroBytes)) / 8;
        }
    }
    for (; index + minRun <= end; ++index) {
        if (input[index] == input[index + 1] && input[index] == input[index + 2])
            return index;
    }
    return end;
}

uint8_t *putLiteral(uint8_t *output, const uint8_t *bytes, size_t count)
{
    if (count == 0)
        return output;
    *output++ = uint8_t(count - 1);
    std::memcpy(output, bytes, count);
    return output + count;
}

uint8_t *putRun(uint8_t *output, uint8_t byte, size_t count)
{
    *output++ = uint8_t(1 - int(count));
    *output++ = byte;
    return output;
}

} // namespace

namespace garo {

// Each segment starts fresh and holds at most 128 bytes. The first run of three
// or more equal bytes in it ends the segment: the bytes before the run go out as
// a literal and the run (cut at the segment's end) as a repeat. A segment without
// such a run goes out as one literal.
size_t packBitsEncode(const uint8_t *input, size_t length, uint8_t *output)
{
    uint8_t *out = output;
    size_t start = 0;
    while (start < length) {
        const size_t end = std::min(start + maxSegment, length);
        const size_t run = findRun(input, start, end);
        if (run == end) {
            out = putLiteral(out, input + start, end - start);
            start = end;
            continue;
        }
        size_t runEnd = run + minRun;
        while (runEnd < end && input[runEnd] == input[run])
            ++runEnd;
        out = putLiteral(out, input + start, run - start);
        out = putRun(out, input[run], runEnd - run);
        start = runEnd;
    }
    return size_t(out - output);
}

} // namespace garo
