#pragma once

#include <cstdint>
#include <vector>

namespace quillon::fixture {

// Writes bits most significant first into a stream of big-endian 32-bit words.
class BitWriter
{
public:
    void put(uint32_t value, int bits);
    uint64_t bitCount() const { return _bits; }
    // The stream, its last word filled up with zero bits, then extraWords zero words: the
    // readers look one word ahead, and a stream must go on after the words it holds.
    std::vector<uint8_t> words(int extraWords = 1) const;

private:
    std::vector<uint32_t> _words;
    uint64_t _bits = 0;
};

// The difference codes of the compressed tables (10-bit and 12-bit) and of csc1 tables (8-bit).
// encode() appends one sequence: its first value raw, every further value as the shortest class
// that holds its difference from the one before.
class DifferenceEncoder
{
public:
    enum class Code { TenBit, TwelveBit, Csc1 };
    static void encode(BitWriter &out, Code code, const std::vector<uint16_t> &values);
};

} // namespace quillon::fixture
