#pragma once

#include <cstdint>
#include <vector>

namespace quillon::fixture {

// Reads values out of decoded controller tables, from the layouts as documented:
//   type 2: channel c in block c / 6 (32988 bytes), plane (c mod 6) / 3, ten bits at shift
//           (2 - c mod 3) x 10 of the word at 16 + block + 96 + plane x 16384 + 4 x point;
//   type 3: the same words in blocks of 65760 bytes, plane (c mod 6) / 2 (c / 2 and block 0 for
//           an eight-channel table), the high half for even c;
//   type 4: per block a head of 80 bytes and a region of 64-bit cells (sub-table s of a 16-point
//           grid at s x 32768), channel c in word c / 3 at shift (c mod 3) x 10.
// Points count with the first axis outermost.
class ControllerLayout
{
public:
    static uint16_t type2(const std::vector<uint8_t> &table, uint32_t channel, uint32_t point);
    static uint16_t type3(const std::vector<uint8_t> &table, uint32_t channel, uint32_t point, bool eightChannels);
    // region: bytes of a block's region; grid: 16 or 32; inputs: 3 or 4.
    static uint16_t type4(const std::vector<uint8_t> &table, uint32_t region, uint32_t grid, uint32_t inputs,
                          uint32_t block, uint32_t subTable, uint32_t channel, uint32_t point);
};

} // namespace quillon::fixture
