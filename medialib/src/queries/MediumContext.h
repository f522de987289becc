#pragma once

#include "frame/MediaLookup.h"

#include "quillon/quillon.h"

#include <optional>

namespace quillon {

// The medium a media-database query is about: the checks every such query makes in order
// (media database present: 104; media ID found: 111) and what they yield.
class MediumContext
{
public:
    // status receives QLN_OK or the code of the failing check.
    static std::optional<MediumContext> resolve(const DEF_QLN_HANDLE *handle, uint16_t database,
                                                const DEF_QLN_MEDIAID &id, QLN_Status &status);

    const vazo3::MediaDatabase &database() const { return _lookup.database(); }
    uint16_t number() const { return _number; }
    // The medium's head member and its record, none when the database cannot give them.
    std::optional<uint32_t> member(uint16_t member) const { return database().memberOf(_number, member); }
    std::optional<vazo3::MediumRecord> record() const { return database().recordOf(_number); }

private:
    MediumContext(MediaLookup lookup, uint16_t number) : _lookup(lookup), _number(number) {}

    MediaLookup _lookup;
    uint16_t _number;
};

// Runs a query on the medium the ID names once both checks pass; the code of the failing check
// otherwise.
template<typename Query>
QLN_Status withMedium(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID &id, Query &&query)
{
    QLN_Status status = QLN_OK;
    const auto context = MediumContext::resolve(handle, database, id, status);
    return context ? query(*context) : status;
}

// The value of a capability as the media queries read it (a 2- or 4-byte value; another size
// reads as 0). QLN_OK, or the code of QLN_DeviceCapabilities.
QLN_Status readCapability(const DEF_QLN_HANDLE *handle, uint16_t capability, uint32_t &value);

// The capability listing the paper sources a model offers, a bit per source.
inline constexpr uint16_t kPaperSourceCapability = 517;

} // namespace quillon
