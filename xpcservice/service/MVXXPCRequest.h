#pragma once

#include "CborValue.h"

#include <cstdint>
#include <string>

// Reading entries of a request map as the protocol says: a missing entry, or
// one of the wrong type, reads as 0 (or as absent), never as an error.
namespace MVXXPCRequest {

const CborValue *entry(const CborValue *map, const char *key, CborValue::Type type);
std::int64_t integer(const CborValue *map, const char *key);
std::int32_t int32(const CborValue *map, const char *key);
std::uint32_t uint32(const CborValue *map, const char *key);
const CborValue *map(const CborValue *map, const char *key);

} // namespace MVXXPCRequest
