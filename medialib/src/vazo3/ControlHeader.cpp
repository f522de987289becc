/*
 * Keeps a copy of a control header and derives block positions by summing the sizes of the blocks
 * before them.
 */
#include "ControlHeader.h"

#include "common/Bytes.h"

#include <cstring>

namespace quillon::vazo3 {

// The caller must supply at least kControlHeaderSize readable bytes.
ControlHeader::ControlHeader(const uint8_t *bytes)
{
    std::memcpy(_bytes.data(), bytes, _bytes.size());
}

uint16_t ControlHeader::count(int n) const
{
    // Entries are 8 bytes, count first and size at byte 4, so entry 3 has them at 16 and 20.
    return n >= 1 && n <= kControlEntries ? loadU16(_bytes.data() + 8 * (n - 1)) : 0;
}

uint32_t ControlHeader::size(int n) const
{
    return n >= 1 && n <= kControlEntries ? loadU32(_bytes.data() + 8 * (n - 1) + 4) : 0;
}

uint64_t ControlHeader::offsetOf(int n) const
{
    uint64_t offset = 0;
    for (int i = 1; i < n && i <= kLastDataBlock; ++i)
        offset += size(i);
    return offset;
}

std::optional<uint64_t> ControlHeader::keptBlockOffset(int n) const
{
    // Blocks 1 and 2 directly follow the header, ahead of the kept blocks.
    uint64_t offset = kControlHeaderSize + uint64_t(size(1)) + size(2);
    for (int block : kKeptBlocks) {
        if (block == n)
            return offset;
        offset += size(block);
    }
    return n == 28 ? std::optional(offset) : std::nullopt;
}

uint64_t ControlHeader::keptUserBlockSize() const
{
    uint64_t total = kUserBlockHeader;
    for (int n : kKeptUserBlocks)
        total += size(n);
    return total;
}

} // namespace quillon::vazo3
