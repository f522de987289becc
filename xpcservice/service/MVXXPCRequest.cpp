/*
 * Looks up typed entries in a request map, with entry() as the one place where null maps, missing
 * keys and wrong types are handled.
 */
#include "MVXXPCRequest.h"

namespace MVXXPCRequest {

const CborValue *entry(const CborValue *map, const char *key, CborValue::Type type)
{
    if (map == nullptr)
        return nullptr;
    const CborValue *value = map->find(key);
    return value != nullptr && value->type() == type ? value : nullptr;
}

std::int64_t integer(const CborValue *map, const char *key)
{
    const CborValue *value = entry(map, key, CborValue::Type::Integer);
    return value == nullptr ? 0 : value->toInteger();
}

std::int32_t int32(const CborValue *map, const char *key)
{
    // Keeps the low 32 bits without a range check: 4294967301 reads as 5.
    return static_cast<std::int32_t>(integer(map, key));
}

std::uint32_t uint32(const CborValue *map, const char *key)
{
    // A negative number wraps, so -1 reads as 4294967295.
    return static_cast<std::uint32_t>(integer(map, key));
}

const CborValue *map(const CborValue *map, const char *key)
{
    return entry(map, key, CborValue::Type::Map);
}

} // namespace MVXXPCRequest
