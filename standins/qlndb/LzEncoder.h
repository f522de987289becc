#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillon::fixture {

// Packs bytes with the LZ code of vazo3 table files (a greedy encoder).
//
// The stream mixes 16-bit little-endian bit words with plain bytes; bits are used lowest first,
// and a new bit word is placed in the stream at the point where the reader first needs a bit
// that the current word no longer holds. Codes:
//   1 + byte                         literal
//   0 0 0 + byte d (1..255)          2-byte match, distance d
//   0 0 1 + 3 bits h + byte l        2-byte match, distance h * 256 + l + 256
//   0 1 c f [g] [h] byte [extra]     match of f + 3 (f < 3) or g + 6 bytes (f = 3), where 9 means
//                                    extra + 9; c = 0: distance = byte; c = 1: distance = h * 256
//                                    + byte + 256 with h of 4 bits (lengths 3-5) or 5 bits (6+)
// Distances count back from the current output position.
class LzEncoder
{
public:
    static std::vector<uint8_t> encode(std::span<const uint8_t> data);
};

} // namespace quillon::fixture
