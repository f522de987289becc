#pragma once

#include "TableInfo.h"

#include <cstdint>
#include <span>

namespace quillon::hbc2 {

// A compressed colour-space-conversion table ("csc2" chunk): "csc2", a version, then by
// generation (offsets from the chunk start, end = the chunk's end):
//
//   field            "0011", "0012"               "0020" to below "0030"   "0030" and later
//   length           more than 12                  more than 32             more than 32
//   inputs (8)       3                             3                        3 or 4
//   outputs (9)      4 to 12                       4 to 12                  4 to 12
//   grid (10)        16                            16                       16 or 32
//   value type (11)  6 ("0011"), 8 ("0012")        21 to 25                 22
//   device           end-5 / end-2 (one byte)      16-17                    16-17
//   controller type  from the device: 2 or 3       18: 2 or 3               18: at least 2
//   extra byte       0 / end-1                     19                       19
//   coder word       end-4 / end-6                 20-23                    the version
//   grid coordinates 12: 3 x 16 values             32: 3 x 16 values        none
//   coded values     108                           128                      in the block regions
//
// Decoded size: 16 + blocks x 32988 (controller type 2, and "0011") or x 65760 (type 3, and
// "0012"); from "0030" on 16 + blocks x (80 + region), the region being extra x 32768 for three
// inputs and 16 points, 262144 for three inputs and 32 points, 524288 for four inputs and 16
// points. Blocks = (outputs - 1) / 6 + 1. From "0030" on the chunk must hold the whole layout
// after its byte 32.

// Controller type of a device identifier (its low byte), 0 for an unknown device.
uint8_t hbc2t_search_controller_type(uint16_t device);

// Checks the table of a file at [offset, offset + size) and fills info. A table that is not a
// "csc2" chunk is a stored table (0; size unchanged). For a chunk, size becomes the decoded size.
// 0; -3 for a field beyond the chunk's end or a device without controller type 2 or 3 (versions
// "0011", "0012"); -4 for an unsupported version, count, grid, value type or controller type.
int32_t hbc2t_check_compress(std::span<const uint8_t> file, uint32_t offset, uint32_t &size,
                             hbc2t_table_info &info);

// Chooses the value reader by the value type and loads its first two words from the read
// position. 0; -4 for a value type without reader; -3 when the chunk ends at or before the end
// of either word.
int32_t set_function(hbc2t_table_info &info);

// Reads the first axis's grid coordinates (grid points 16-bit values) and scales each to
// g / g_last x scale, rounded. 0, or -3 when the chunk ends at or before the byte after them or
// the last coordinate is 0.
int32_t read_grid_data(const hbc2t_table_info &info, uint32_t *grid, uint32_t scale);

} // namespace quillon::hbc2
