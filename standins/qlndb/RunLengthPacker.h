#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillon::fixture {

// Packs bytes with the run-length code of media data records: runs of equal bytes (at most 255)
// of three or more, and runs of 0xFF, become 0xFF, count, value; other bytes stand for
// themselves.
class RunLengthPacker
{
public:
    static std::vector<uint8_t> pack(std::span<const uint8_t> data);
};

} // namespace quillon::fixture
