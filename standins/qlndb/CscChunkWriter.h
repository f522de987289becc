#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon::fixture {

// A compressed colour-space-conversion table ("csc2" chunk) of any generation:
//   "0011", "0012": "csc2", version, inputs, outputs, grid, value type; the grid coordinates
//     of the three axes (16 values each) at 12; the code stream at 108; then "0011": device,
//     coder word; "0012": coder word, device, extra byte.
//   "0020" to "002z": the same counts; device (16-bit) at 16, controller type 18, extra byte 19,
//     coder word 20; grid coordinates at 32; the code stream at 128.
//   "0030" and later: the counts; device, controller type and extra byte as above; from 32 on the
//     controller's layout: the 16-byte head, then per block an 80-byte head and its region, with
//     each region's (sub-table's) code stream at its start. A region's stream begins at the bit
//     where the stream of the region before stopped inside its last word.
struct CscChunk
{
    std::string version = "0012";
    uint8_t inputs = 3;
    uint8_t outputs = 4;
    uint8_t gridPoints = 16;
    uint8_t valueType = 8;
    uint16_t device = 48;
    uint8_t controllerType = 3; // written from "0020" on
    uint8_t extra = 0;
    uint32_t coderWord = 0x30303132;
    std::array<uint16_t, 16> grid{}; // the first axis's coordinates, written for all three axes
    // The values in the order they are coded: one sequence per channel ("0011" to "002z"), or
    // per block, per sub-table, per channel of six ("0030" on).
    std::vector<std::vector<uint16_t>> sequences;
    // "0030" on: the output head and the block heads as the chunk carries them.
    std::vector<uint8_t> head;
    std::vector<std::vector<uint8_t>> blockHeads;
};

class CscChunkWriter
{
public:
    static std::vector<uint8_t> write(const CscChunk &chunk);

    // Grid coordinates 0, 4369, ..., 65535 (evenly spaced).
    static std::array<uint16_t, 16> evenGrid();
    // Region bytes of a "0030" chunk's block: extra x 32768 for three inputs and 16 points,
    // 262144 for 32 points, 524288 for four inputs.
    static uint32_t region(const CscChunk &chunk);
    // Heads the table composition recognises as type 4: head byte 0 = 1, byte 11 = blocks;
    // block heads 18, 80 + region, 1, with 0 at 16 and the block number at 12.
    static void setType4Heads(CscChunk &chunk);
};

} // namespace quillon::fixture
