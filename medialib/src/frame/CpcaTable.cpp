/*
 * Keeps a table with one entry for each visible medium, its ID record followed by its 16-bit
 * number, in memory the table does not own. sizeFor gives the bytes to reserve, and fill must run
 * before a lookup can find anything. Both searches scan from the first entry and return the
 * medium's number.
 */
#include "CpcaTable.h"

#include "vazo3/MediaDatabase.h"

#include <cstring>

namespace quillon {

// Records are copied into the table byte for byte, so a change of size would shift the number
// behind them.
static_assert(sizeof(DEF_QLN_MEDIAID) == 20);

uint64_t CpcaTable::sizeFor(const vazo3::MediaDatabase &database)
{
    return uint64_t(kEntrySize) * database.visibleCount();
}

bool CpcaTable::fill(const vazo3::MediaDatabase &database) const
{
    const uint16_t count = database.visibleCount();
    // Refused before the first write, so a table that is too small stays untouched.
    if (uint64_t(count) * kEntrySize > _bytes.size())
        return false;
    bool ok = true;
    // Visible media are counted from 1 and entries from 0, hence the i - 1 below.
    for (uint16_t i = 1; i <= count; ++i) {
        const auto position = database.positionOfVisible(i);
        if (!position)
            return false;
        const uint16_t number = static_cast<uint16_t>(*database.headMember(*position, vazo3::kMemberNumber));
        DEF_QLN_MEDIAID record{};
        // The call stands left of && so that it runs even after an earlier failure; the entry is
        // still written with its number.
        ok = database.cpcaID(number, record) && ok;
        uint8_t *entry = _bytes.data() + (i - 1) * kEntrySize;
        std::memcpy(entry, &record, sizeof record);
        std::memcpy(entry + sizeof record, &number, sizeof number);
    }
    return ok;
}

DEF_QLN_MEDIAID CpcaTable::id(uint32_t entry) const
{
    DEF_QLN_MEDIAID record;
    // Copied rather than cast, so the entry needs no particular alignment.
    std::memcpy(&record, _bytes.data() + entry * kEntrySize, sizeof record);
    return record;
}

uint16_t CpcaTable::mediumNumber(uint32_t entry) const
{
    uint16_t number;
    std::memcpy(&number, _bytes.data() + entry * kEntrySize + sizeof(DEF_QLN_MEDIAID), sizeof number);
    return number;
}

std::optional<uint16_t> CpcaTable::find(uint16_t mediaType, uint16_t mediaNumber,
                                        std::optional<uint16_t> alsoNumber) const
{
    for (uint32_t i = 0; i < entries(); ++i) {
        const DEF_QLN_MEDIAID record = id(i);
        // alsoNumber matches whatever the type is, and the earliest entry meeting either condition
        // wins.
        if ((record.cpcaType == mediaType && record.cpcaTypeEx == mediaNumber)
            || (alsoNumber && record.cpcaTypeEx == *alsoNumber))
            return mediumNumber(i);
    }
    return std::nullopt;
}

std::optional<uint16_t> CpcaTable::findNumber(uint16_t mediaNumber) const
{
    for (uint32_t i = 0; i < entries(); ++i) {
        if (id(i).cpcaTypeEx == mediaNumber)
            return mediumNumber(i);
    }
    return std::nullopt;
}

} // namespace quillon
