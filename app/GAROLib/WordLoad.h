#pragma once

// Eight bytes of a row read as one native word, for comparing and scanning rows
// a word at a time; the bytes need no alignment.

#include <cstdint>
#include <cstring>

namespace garo {

inline uint64_t load64(const uint8_t *bytes)
{
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace garo
