#include "DeltaRow.h"

#include "WordLoad.h"

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

using garo::load64;

constexpr size_t maxCommandBytes = 8;
constexpr size_t offsetInCommand = 31;
constexpr size_t windowBytes = 64;

// Bit k set when byte k of the 8 bytes from `at` differs from the seed.
uint64_t changedBits8(const uint8_t *row, const uint8_t *seed)
{
    const uint64_t difference = load64(row) ^ load64(seed);
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Fu;
        // The high bit of every byte that is not zero, then those eight bits gathered.
        const uint64_t nonZero = (((difference & low7) + low7) | difference) & ~low7;
        return ((nonZero >> 7) * 0x0102040810204080u) >> 56;
    } else {
        uint64_t bits = 0;
        for (size_t k = 0; k < 8; ++k)
            bits |= uint64_t(row[k] != seed[k]) << k;
        return bits;
    }
}

// Bit k set when byte index + k differs from the seed, for the window's bytes
// that lie inside the row; bits past the row's end are clear.
uint64_t changedBits(const uint8_t *row, const uint8_t *seed, size_t index, size_t length)
{
    uint64_t bits = 0;
    size_t k = 0;
#ifdef __SSE2__
    // Sixteen bytes compared in one instruction, their bits gathered in another.
    for (; k < windowBytes && index + k + 16 <= length; k += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + index + k));
        const __m128i seeds = _mm_loadu_si128(reinterpret_cast<const __m128i *>(seed + index + k));
        const auto same = uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, seeds))));
        bits |= (~same & 0xFFFFu) << k;
    }
#endif
    for (; k < windowBytes && index + k + 8 <= length; k += 8)
        bits |= changedBits8(row + index + k, seed + index + k) << k;
    for (; k < windowBytes && index + k < length; ++k)
        bits |= uint64_t(row[index + k] != seed[index + k]) << k;
    return bits;
}

} // namespace

namespace garo {

// Every command replaces the next run of up to 8 changed bytes; its offset
// counts the unchanged bytes since the previous command, so the later commands
// of a longer stretch have offset 0. The changed bytes of a 64-byte window are
// found at once as a bit mask, and the commands are read off the mask.
size_t deltaRowEncode(const uint8_t *row, const uint8_t *seed, size_t length, uint8_t *output)
{
    uint8_t *const outputEnd = output + deltaRowBound(length);
    uint8_t *out = output;
    size_t written = 0; // end of the last replacement sent
    size_t index = 0;
    while (index < length) {
        // Long unchanged stretches of flat content go by a word at a time.
        while (index + 8 <= length && load64(row + index) == load64(seed + index))
            index += 8;
        // The window starts at `index`; bit 0 of `changed` is byte `index`.
        uint64_t changed = changedBits(row, seed, index, length);
        const size_t windowEnd = std::min(index + windowBytes, length);
        while (true) {
            if (changed == 0) {
                index = windowEnd;
                break;
            }
            const size_t unchanged = size_t(std::countr_zero(changed));
            index += unchanged;
            changed >>= unchanged;
            // Fewer than a command's bytes left in the window: a run may go on past it.
            if (index + maxCommandBytes > windowEnd && windowEnd < length)
                break;
            const size_t count = std::min(maxCommandBytes, size_t(std::countr_one(changed)));

            const size_t offset = index - written;
            *out++ = uint8_t((count - 1) * 32 + std::min(offset, offsetInCommand));
            if (offset >= offsetInCommand) {
                // Further offset bytes follow until one below 255 ends the offset.
                for (size_t rest = offset - offsetInCommand;; rest -= 255) {
                    *out++ = uint8_t(std::min<size_t>(rest, 255));
                    if (rest < 255)
                        break;
                }
            }
            // A whole word is cheaper than a short copy where both sides have room.
            if (index + 8 <= length && out + 8 <= outputEnd)
                std::memcpy(out, row + index, 8);
            else
                std::memcpy(out, row + index, count);
            out += count;
            index += count;
            written = index;
            changed = count < 64 ? changed >> count : 0;
        }
    }
    return size_t(out - output);
}

} // namespace garo
