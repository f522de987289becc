#pragma once

#include <cstdint>
#include <span>

namespace quillon::vazo3 {

// The LZ code of packed tables: plain bytes mixed with 16-bit little-endian bit words, unpacked
// to a known length.
//
// Bits come from a buffer, least significant first. When a field of n bits is needed and fewer
// than n remain, the next two stream bytes are read as a word and placed above the remaining
// bits; every other stream byte is read at the point where a step needs it. Steps, until the
// output is full:
//   1        literal: one stream byte.
//   0 0      with at least 2 output bytes left: a 2-byte match. Bit 1: distance = (3 bits) *
//            256 + byte + 256; bit 0: distance = byte, and a distance byte of 0 ends the stream.
//   0 1      (or 0 0 with fewer than 2 bytes left): bit c, 2-bit field f; length f + 3, or for
//            f = 3 a 2-bit field g and length g + 6. c = 1: distance = (4 bits, lengths 3-5, or
//            5 bits, lengths 6-9) * 256 + byte + 256; c = 0: distance = byte. A length of 9 is
//            replaced by the next byte + 9.
// A match copies byte by byte from `distance` bytes back from the current output position
// (overlapping copies repeat bytes). A distance of 0 or one that reaches before the first
// output byte is refused; so is a stream that ends before the output is full (unless it ends
// with the end mark, after which the rest of the output is zero).
class LzDecoder
{
public:
    static bool decode(std::span<const uint8_t> stream, std::span<uint8_t> out);
};

} // namespace quillon::vazo3
