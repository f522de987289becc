#pragma once

#include "CscChunkWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// The table files of the standard media databases (StandardModelFolder.h). Table k of a table
// block is a table file whose tables carry the names the table queries ask for, and no others,
// so that a query that derives a wrong name finds nothing:
//   block 3 (csc1)               x_4x4, x_2x2, x_4x2
//   block 4 (csc2)               x_srgb_per, x_srgb_sat (compressed, "0011", controller type 2),
//                                x_srgb_col, x_srgb_col_eco, x_std, x_kkeep
//   blocks 5, 6, 8, 9            x_std, x_std_eprn
//   block 14 (input gamma)       x_08, x_10 (compressed, "0012", controller type 3)
// A stored table is the text "<source> <block>.<index> <name>" followed by a byte pattern, so
// each tells where it came from.
namespace quillon::fixture {

std::vector<std::string> standardTableNames(int block);
bool standardTableIsCompressed(int block, const std::string &name);
// The chunk of a compressed standard table.
CscChunk standardChunk(int block);
// The table as stored in its table file (a chunk for the compressed ones).
std::vector<uint8_t> standardTable(const std::string &source, int block, int index, const std::string &name);
std::vector<uint8_t> standardTableFile(const std::string &source, int block, int index);

} // namespace quillon::fixture
