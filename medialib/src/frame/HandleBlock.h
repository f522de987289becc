#pragma once

#include "vazo3/MediaData.h"

#include "quillon/quillon.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quillon {

// A view over a caller's handle block: the 28-byte header of section sizes and the sections
// after it. The header words are the machine's order and may sit at any alignment.
//
// The block belongs to the caller; the media-database sections are a working copy that filters
// write into, so views hand out mutable bytes even for a block a query only reads.
class HandleBlock
{
public:
    static constexpr uint32_t kHeaderSize = 28;

    explicit HandleBlock(const DEF_QLN_HANDLE *handle)
        : _block(reinterpret_cast<uint8_t *>(const_cast<DEF_QLN_HANDLE *>(handle)))
    {}

    // The section with an identifier (QLN_SECTION_*); empty when it is absent or unknown.
    std::span<uint8_t> section(uint16_t identifier) const;
    // Media database 1 or 2, or nothing.
    std::optional<vazo3::MediaData> mediaDatabase(uint16_t database) const;
    // The CPCA table of media database 1 or 2.
    std::span<uint8_t> cpcaTable(uint16_t database) const;

    // Word index (1 to 6) of a section identifier, or 0.
    static int wordOf(uint16_t identifier);

private:
    uint32_t word(int index) const;

    uint8_t *_block;
};

} // namespace quillon
