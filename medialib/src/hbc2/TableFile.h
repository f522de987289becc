#pragma once

#include <cstdint>
#include <span>

namespace quillon::hbc2 {

// The header of a table file as kept after its check.
struct hbc2t_header
{
    uint32_t magic = 0;   // "CTSI"
    uint32_t kind = 0;    // "HBC2"
    uint32_t version = 0; // "0030" to "003z"
    uint32_t word12 = 0;  // kept, not interpreted
    uint8_t bytes16[8] = {};
};

// A table file: "CTSI", "HBC2", a version from "0030" to "003z", a word and eight bytes that are
// kept, the byte 0x1A at 31, the entry count N (16-bit) at 32, and from 40 on N directory entries
// of 40 bytes: a NUL-padded name of 32 bytes (compared on its first 31 characters), the table's
// offset from the file start and its stored size (both 32-bit). All numbers are big-endian.

// Checks the header. 0, or -1 for a file that is too short for its directory or breaks the
// header.
int32_t hbc2t_load_header(std::span<const uint8_t> file, hbc2t_header &header);

// Offset and stored size of the first entry whose name matches; the table lies inside the
// file. 0, or -1 when no entry matches or its table does not fit the file. The header must have
// been checked.
int32_t hbc2t_get_range(std::span<const uint8_t> file, const char *name, uint32_t &offset, uint32_t &size);

} // namespace quillon::hbc2
