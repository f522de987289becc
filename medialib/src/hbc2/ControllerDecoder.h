#pragma once

#include "TableInfo.h"

#include <cstdint>
#include <span>

namespace quillon::hbc2 {

// The decoders of a checked "csc2" chunk into the layout of a printer's image-processing
// controller. Each writes into the caller's output, which must hold the decoded size; they
// allocate nothing. 0 or -1.
//
// Controller types 2 and 3: a 16-byte head (byte 1 = device, bytes 4-7 = decoded size, byte
// 11 = blocks), then per block a 96-byte block head, the value planes of 16 x 16 x 16 words
// (word of grid point (i, j, k) at 96 + plane x 16384 + i x 1024 + j x 64 + k x 4) and the grid
// area: 16 grid words and 15 step words.
//   type 2 (32988 bytes a block): 2 planes; channel c in block c / 6, plane (c mod 6) / 3, ten
//     bits at shift (2 - c mod 3) x 10; grid coordinates scaled to 1023.
//   type 3 (65760 bytes a block): 4 planes; channel c in block c / 6, plane (c mod 6) / 2, the
//     high half of the word for even c; with the extra byte set, eight channels in block 0,
//     plane c / 2; grid coordinates scaled to 4095.
// Controller type 4: the chunk from its byte 32 on, with each block's region decoded into 64-bit
// cells of two words, channel c of the block in word c / 3 at shift (c mod 3) x 10.
int32_t hbc2t_decode_heidi_csc2(std::span<uint8_t> output, hbc2t_table_info &info);
int32_t hbc2t_decode_heidi2_csc2(std::span<uint8_t> output, hbc2t_table_info &info);
int32_t hbc2t_decode_heidi3_csc2(std::span<uint8_t> output, hbc2t_table_info &info);

} // namespace quillon::hbc2
