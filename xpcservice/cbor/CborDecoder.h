#pragma once

#include "CborValue.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Reads one CborValue from bytes that came from another process. Everything is
// checked against the buffer before use: lengths and counts larger than the
// bytes left, nesting deeper than `maxDepth`, indefinite lengths, tags, floats,
// integers outside int64, non-text map keys and bytes after the item are refused
// with a reason. A decoded value takes far more memory than its one encoded
// byte, so the values of one item and the memory they take are capped too.
class CborDecoder
{
public:
    static constexpr int maxDepth = 16;

    struct Limits
    {
        // Values (map keys included) of one item: far more than any request
        // or reply of the plug-in service holds.
        std::size_t values = std::size_t{1} << 16;
        // Memory the decoded item may take: sizeof(CborValue) for each value
        // and the bytes of its strings (a full frame of bitmap bytes fits).
        std::size_t bytes = std::size_t{80} << 20;
    };

    // True and `out` set when `data` holds exactly one item of the subset
    // within `limits` (the defaults when not given); otherwise false and
    // `error` says why (`out` is left unspecified).
    static bool decode(const std::uint8_t *data, std::size_t size, CborValue &out, std::string &error,
                       const Limits &limits);
    static bool decode(const std::uint8_t *data, std::size_t size, CborValue &out, std::string &error);
};
