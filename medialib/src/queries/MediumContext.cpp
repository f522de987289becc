/*
 * Turns a database number and a media ID into the context that the queries run on, and reads
 * capabilities into 32-bit values.
 */
#include "MediumContext.h"

namespace quillon {

std::optional<MediumContext> MediumContext::resolve(const DEF_QLN_HANDLE *handle, uint16_t database,
                                                    const DEF_QLN_MEDIAID &id, QLN_Status &status)
{
    const auto lookup = MediaLookup::open(handle, database);
    if (!lookup) {
        status = QLN_ERR_OUT_OF_RANGE;
        return std::nullopt;
    }
    const auto number = lookup->mediumNumber(id);
    if (!number) {
        status = QLN_ERR_NO_MEDIUM;
        return std::nullopt;
    }
    status = QLN_OK;
    return MediumContext(*lookup, *number);
}

QLN_Status readCapability(const DEF_QLN_HANDLE *handle, uint16_t capability, uint32_t &value)
{
    // Cleared before the call, so a capability that writes nothing reads as 0, which
    // lenientCapability depends on.
    value = 0;
    uint32_t size = sizeof value;
    return QLN_DeviceCapabilities(handle, capability, &value, &size);
}

} // namespace quillon
