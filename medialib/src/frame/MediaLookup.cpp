/*
 * Turns media IDs into medium numbers by searching one database's CPCA table, once open() has
 * established that the database is present. Custom media are first resolved through the
 * custom-media table.
 */
#include "MediaLookup.h"

#include "CpcaTable.h"
#include "CustomMediaTable.h"

namespace quillon {

std::optional<MediaLookup> MediaLookup::open(const DEF_QLN_HANDLE *handle, uint16_t database)
{
    const HandleBlock block(handle);
    const auto data = block.mediaDatabase(database);
    if (!data)
        return std::nullopt;
    return MediaLookup(block, database, *data);
}

std::optional<uint16_t> MediaLookup::mediumNumber(const DEF_QLN_MEDIAID &id) const
{
    const CpcaTable table(_block.cpcaTable(_databaseNumber));
    if (id.cpcaType != QLN_CUSTOM_MEDIA_TYPE)
        return table.find(id.cpcaType, id.cpcaTypeEx);
    const auto base = CustomMediaTable(_block.section(QLN_SECTION_CUSTOM_MEDIA)).baseNumber(id.cpcaTypeEx);
    if (!base)
        return std::nullopt;
    // An entry matches by the custom ID itself or by the base medium's number, whichever comes
    // first in the table.
    return table.find(id.cpcaType, id.cpcaTypeEx, base);
}

std::optional<uint16_t> MediaLookup::mediumNumberOf(uint16_t mediaNumber) const
{
    return CpcaTable(_block.cpcaTable(_databaseNumber)).findNumber(mediaNumber);
}

} // namespace quillon
