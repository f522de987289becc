#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillon::vazo3 {

// The byte run-length code of medium records in the media data: 0xFF, count c, value v stands
// for c copies of v; every other byte stands for itself. A packed record ends with one zero byte
// that is never read as a sequence.
class RunLengthCodec
{
public:
    // Appends the packed form of input to out (at most three times the input's length).
    static void encode(std::span<const uint8_t> input, std::vector<uint8_t> &out);
    // Unpacks packed (terminating zero included) into out. False when a sequence is cut short
    // or the output would overflow; written receives the bytes written either way.
    static bool decode(std::span<const uint8_t> packed, std::span<uint8_t> out, size_t &written);
};

} // namespace quillon::vazo3
