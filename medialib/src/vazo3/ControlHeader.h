#pragma once

#include "Vazo3Layout.h"

#include <array>
#include <cstdint>
#include <optional>

namespace quillon::vazo3 {

// The 28 entries of a clip block's control header: per data block a count and a size.
class ControlHeader
{
public:
    ControlHeader() = default;
    explicit ControlHeader(const uint8_t *bytes);

    const std::array<uint8_t, kControlHeaderSize> &bytes() const { return _bytes; }
    // Entry n, 1 to 28; 0 for any other n.
    uint16_t count(int n) const;
    uint32_t size(int n) const;
    // Bytes of the data blocks before block n (1 to 28), and of all blocks 1 to 27.
    uint64_t offsetOf(int n) const;
    uint64_t dataPartSize() const { return offsetOf(kLastDataBlock + 1); }

    // In media data, where only some blocks are kept: the offset of kept block n (13, 15, 16,
    // 17, 18, 19; 28 for the end of block 19) from this control header's start.
    std::optional<uint64_t> keptBlockOffset(int n) const;
    // Length of a user block in media data with this control header.
    uint64_t keptUserBlockSize() const;

private:
    std::array<uint8_t, kControlHeaderSize> _bytes{};
};

} // namespace quillon::vazo3
