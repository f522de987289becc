#pragma once

#include "quillon/quillon.h"

#include <cstdint>
#include <optional>
#include <span>

namespace quillon {

namespace vazo3 {
class MediaDatabase;
}

// The CPCA table of a media database: one 22-byte entry per visible medium, in list order: the
// medium's DEF_QLN_MEDIAID (machine order) and its medium number. QLN_Init fills it; the media
// queries look media IDs up in it.
class CpcaTable
{
public:
    static constexpr uint32_t kEntrySize = QLN_CPCA_ENTRY_SIZE;

    explicit CpcaTable(std::span<uint8_t> bytes) : _bytes(bytes) {}

    // Bytes needed for the visible media of a database.
    static uint64_t sizeFor(const vazo3::MediaDatabase &database);
    // Writes the entries of the visible media. False when a medium cannot be read or the table
    // is too small for them (a later filter may have shown more media than it was sized for);
    // nothing beyond the table is ever written.
    bool fill(const vazo3::MediaDatabase &database) const;

    // Medium number of the first entry with the media type and number, or (when given) whose
    // media number is alsoNumber.
    std::optional<uint16_t> find(uint16_t mediaType, uint16_t mediaNumber,
                                 std::optional<uint16_t> alsoNumber = std::nullopt) const;
    // Medium number of the first entry with the media number, any type.
    std::optional<uint16_t> findNumber(uint16_t mediaNumber) const;

private:
    uint32_t entries() const { return static_cast<uint32_t>(_bytes.size() / kEntrySize); }
    DEF_QLN_MEDIAID id(uint32_t entry) const;
    uint16_t mediumNumber(uint32_t entry) const;

    std::span<uint8_t> _bytes;
};

} // namespace quillon
