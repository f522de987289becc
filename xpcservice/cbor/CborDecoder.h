#pragma once

#include "CborValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one CborValue from bytes that came from another process. Everything is
// checked against the buffer before use: lengths and counts larger than the
// bytes left, nesting deeper than `maxDepth`, indefinite lengths, tags, floats,
// integers outside int64, non-text map keys and bytes after the item are refused
// with a reason; nothing is allocated beyond what the input can fill.
class CborDecoder
{
public:
    static constexpr int maxDepth = 16;

    // True and `out` set when `data` holds exactly one item of the subset;
    // otherwise false and `error` says why (`out` is left unspecified).
    static bool decode(const std::uint8_t *data, std::size_t size, CborValue &out, std::string &error);
};
