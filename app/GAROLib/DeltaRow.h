#pragma once

// Delta-row encoding of raster rows as the printer's compression method 3: only
// the bytes that differ from the seed row (the same plane's previous row) are sent.

#include <cstddef>
#include <cstdint>

namespace garo {

// The most bytes deltaRowEncode can produce from a row of `length` bytes.
constexpr size_t deltaRowBound(size_t length)
{
    return length * 9 / 8 + 1;
}

// Encodes `row` against `seed` (both `length` bytes) into `output`, which must
// hold deltaRowBound(length) bytes; returns the encoded length, 0 for a row equal
// to its seed. Each stretch of changed bytes becomes commands of at most 8 bytes:
// a command byte ((count - 1) x 32 + min(offset, 31)), for an offset of 31 or more
// the extra offset bytes, then the replacement bytes.
size_t deltaRowEncode(const uint8_t *row, const uint8_t *seed, size_t length, uint8_t *output);

} // namespace garo
