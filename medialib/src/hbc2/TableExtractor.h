#pragma once

#include <cstdint>
#include <span>

namespace quillon::hbc2 {

// Takes a named table out of a table file: a stored table as it is, a "csc2" chunk decoded for
// its controller type. Works in the caller's memory only and keeps nothing.
class TableExtractor
{
public:
    // The extracted size of the table called name (the decoded size for a chunk). 0, or -1 when
    // the file, the entry or the chunk is refused.
    static int32_t measure(std::span<const uint8_t> file, const char *name, uint32_t &size);
    // Extracts the table into output, which must hold its extracted size, and stores that size.
    // 0, or -1 on any failure (size unchanged; output may hold part of a table).
    static int32_t extract(std::span<const uint8_t> file, const char *name, std::span<uint8_t> output,
                           uint32_t &size);
};

} // namespace quillon::hbc2
