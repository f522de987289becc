#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace quillon::colour {

// A decoded controller table (the table decoder's output for a compressed colour-space
// conversion table) as the composition reads and writes it. Recognised from its first block
// head: the word at 16 is 18, and
//   type 4: first byte 1, word at 20 = 0x8050, 0x10050, 0x18050 or 0x20050 (16 grid points,
//           that many 32768-byte sub-tables) or 0x40050 (32 grid points), word at 24 = 1, word
//           at 32 = 0;
//   type 3: first byte 0, word at 24 = 65760;
//   type 2: first byte 0, word at 24 = 32988.
// Byte 11 is the number of blocks. A type-3 table whose first block head holds 0x27000002 at 28
// carries eight channels, all in block 0.
class ControllerTable
{
public:
    static std::optional<ControllerTable> recognise(std::span<const uint8_t> table);

    int type() const { return _type; }
    uint32_t gridPoints() const { return _grid; }
    uint32_t subTables() const { return _subTables; }
    uint32_t blocks() const { return _blocks; }
    uint32_t channels() const { return _channels; }
    uint32_t blockLength() const { return blockLengthFor(_grid); }

    // Block length of a table of this kind with a grid of 16 or 32 points; nothing when the kind
    // does not take that grid (types 2 and 3 only 16; 32 only with one sub-table).
    std::optional<uint32_t> destinationBlockLength(uint32_t grid) const;
    uint64_t sizeFor(uint32_t blockLength) const { return 16 + uint64_t(_blocks) * blockLength; }

    // Channel c's value at a grid point (index with the first axis outermost) of sub-table s of
    // a table with the given grid, widened to 16 bits. The table holds sizeFor(its block length).
    uint16_t read(std::span<const uint8_t> table, uint32_t subTable, uint32_t point, uint32_t channel) const;
    // Replaces that field of a table with the grid and block length given by a 16-bit value.
    // False when the field lies beyond the table.
    bool write(std::span<uint8_t> table, uint32_t grid, uint32_t blockLength, uint32_t subTable, uint32_t point,
               uint32_t channel, uint16_t value) const;

private:
    struct Field
    {
        uint64_t offset; // of the big-endian word
        uint32_t shift;
        uint32_t bits;
    };
    Field field(uint32_t grid, uint32_t blockLength, uint32_t subTable, uint32_t point, uint32_t channel) const;
    uint32_t blockLengthFor(uint32_t grid) const;

    int _type = 0;
    uint32_t _grid = 16;
    uint32_t _subTables = 1;
    uint32_t _blocks = 0;
    uint32_t _channels = 0;
    bool _eightChannels = false;
};

} // namespace quillon::colour
