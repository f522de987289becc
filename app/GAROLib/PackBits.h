#pragma once

// Run-length encoding of raster rows as the printer's compression method 2
// (PackBits): a control byte 0 to 127 is followed by that many plus one literal
// bytes; a control byte 0x81 to 0xFF (-127 to -1) by one byte repeated 1 - c times.

#include <cstddef>
#include <cstdint>

namespace garo {

// The most bytes packBitsEncode can produce from `length` input bytes.
constexpr size_t packBitsBound(size_t length)
{
    return length + (length + 126) / 127;
}

// Encodes `length` bytes of `input` into `output`, which must hold
// packBitsBound(length) bytes; returns the encoded length. Runs of three or more
// equal bytes are repeated, shorter ones stay literal, and the input is taken in
// segments of at most 128 bytes, so equal input always gives equal output.
size_t packBitsEncode(const uint8_t *input, size_t length, uint8_t *output);

} // namespace garo
