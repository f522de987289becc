#pragma once

#include "HandleBlock.h"
#include "vazo3/MediaDatabase.h"

#include "quillon/quillon.h"

#include <optional>

namespace quillon {

// One media database of a block together with its CPCA table, for looking media IDs up.
class MediaLookup
{
public:
    // Nothing for a database other than 1 or 2 or an absent one.
    static std::optional<MediaLookup> open(const DEF_QLN_HANDLE *handle, uint16_t database);

    const vazo3::MediaDatabase &database() const { return _database; }
    const HandleBlock &block() const { return _block; }

    // Medium number of the medium a media ID names. A custom medium (type 50) is found through
    // the medium its valid custom-media record stands for; an unknown or ignored custom medium
    // matches nothing.
    std::optional<uint16_t> mediumNumber(const DEF_QLN_MEDIAID &id) const;
    // Medium number of the first entry with a media number, any type.
    std::optional<uint16_t> mediumNumberOf(uint16_t mediaNumber) const;

private:
    MediaLookup(HandleBlock block, uint16_t database, vazo3::MediaData data)
        : _block(block), _databaseNumber(database), _database(data)
    {}

    HandleBlock _block;
    uint16_t _databaseNumber;
    vazo3::MediaDatabase _database;
};

} // namespace quillon
