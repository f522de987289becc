/*
 * Recognises a decoded controller table from its first block head and turns a sub-table, grid
 * point and channel into the place of a bit field. All access goes through field(), so read and
 * write agree on the layout of each type. read takes its grid and block length from the recognised
 * table, while write is given them, which lets one object read a source and fill a destination on
 * another grid.
 */
#include "ControllerTable.h"

#include "common/Bytes.h"

namespace quillon::colour {

namespace {

constexpr uint32_t kType2BlockLength = 32988;
constexpr uint32_t kType3BlockLength = 65760;
constexpr uint32_t kBlockHead4 = 80;
constexpr uint32_t kSubTableLength = 32768;
constexpr uint32_t kRegion32 = 262144;
constexpr uint32_t kEightChannelMark = 0x27000002;

// Byte offset of a grid point's 64-bit cell inside a type-4 sub-table or region.
uint32_t cellAddress(uint32_t grid, uint32_t point)
{
    // The last axis varies fastest and cells are 8 bytes apart. On a grid of 16, point 273 is i =
    // j = k = 1, at 2048 + 128 + 8 = 2184.
    const uint32_t k = point % grid;
    const uint32_t j = (point / grid) % grid;
    const uint32_t i = point / (grid * grid);
    return grid == 16 ? i * 2048 + j * 128 + k * 8 : i * 8192 + j * 256 + k * 8;
}

} // namespace

std::optional<ControllerTable> ControllerTable::recognise(std::span<const uint8_t> table)
{
    // The furthest word read below is at 44, so 48 bytes cover them all.
    if (table.size() < 48 || loadBE32(table.data() + 16) != 18)
        return std::nullopt;
    ControllerTable t;
    t._blocks = table[11];
    const uint32_t word20 = loadBE32(table.data() + 20);
    const uint32_t word24 = loadBE32(table.data() + 24);
    if (table[0] == 1 && word24 == 1 && loadBE32(table.data() + 32) == 0) {
        t._type = 4;
        if (word20 == kBlockHead4 + kRegion32) {
            t._grid = 32;
        } else if (word20 > kBlockHead4 && (word20 - kBlockHead4) % kSubTableLength == 0
                   && (word20 - kBlockHead4) / kSubTableLength <= 4) {
            // For example, 65616 - 80 = 65536 bytes gives 2 sub-tables.
            t._subTables = (word20 - kBlockHead4) / kSubTableLength;
        } else {
            return std::nullopt;
        }
    } else if (table[0] == 0 && word24 == kType3BlockLength) {
        t._type = 3;
        t._eightChannels = loadBE32(table.data() + 44) == kEightChannelMark;
    } else if (table[0] == 0 && word24 == kType2BlockLength) {
        t._type = 2;
    } else {
        return std::nullopt;
    }
    if (t._blocks == 0)
        return std::nullopt;
    t._channels = t._eightChannels ? 8 : 6 * t._blocks;
    return t;
}

uint32_t ControllerTable::blockLengthFor(uint32_t grid) const
{
    switch (_type) {
    case 2: return kType2BlockLength;
    case 3: return kType3BlockLength;
    default: return kBlockHead4 + (grid == 32 ? kRegion32 : _subTables * kSubTableLength);
    }
}

std::optional<uint32_t> ControllerTable::destinationBlockLength(uint32_t grid) const
{
    if (grid != 16 && grid != 32)
        return std::nullopt;
    // The 32-point block has room for a single region, so several 16-point sub-tables cannot be
    // carried over to it.
    if (grid == 32 && (_type != 4 || (_grid == 16 && _subTables != 1)))
        return std::nullopt;
    return blockLengthFor(grid);
}

ControllerTable::Field ControllerTable::field(uint32_t grid, uint32_t blockLength, uint32_t subTable,
                                              uint32_t point, uint32_t channel) const
{
    const uint32_t block = _eightChannels ? 0 : channel / 6;
    const uint32_t c = channel % 6;
    const uint64_t blockStart = 16 + uint64_t(block) * blockLength;
    switch (_type) {
    case 2:
        // Three channels share a word, the first in the highest field: channel 4 lies in the
        // second plane, shifted by 10. Type 4 below puts the first channel in the lowest field
        // instead.
        return {blockStart + 96 + (c / 3) * 16384 + 4 * point, (2 - c % 3) * 10, 10};
    case 3: {
        // Two channels share a word, the even one in the upper half. Channel 7 of eight is in
        // plane 3, lower half.
        const uint32_t plane = _eightChannels ? channel / 2 : c / 2;
        return {blockStart + 96 + plane * 16384 + 4 * point, channel % 2 == 0 ? 16u : 0u, 16};
    }
    default:
        return {blockStart + kBlockHead4 + subTable * kSubTableLength + cellAddress(grid, point) + 4 * (c / 3),
                (c % 3) * 10, 10};
    }
}

uint16_t ControllerTable::read(std::span<const uint8_t> table, uint32_t subTable, uint32_t point,
                               uint32_t channel) const
{
    const Field f = field(_grid, blockLength(), subTable, point, channel);
    const uint32_t word = loadBE32(table.data() + f.offset);
    if (_type == 3) {
        const uint32_t v = (word >> f.shift) & 0xFFF; // 12-bit values in 16-bit halves
        // Repeating the top bits at the bottom makes full scale exact: 4095 becomes 65520 + 15 =
        // 65535.
        return static_cast<uint16_t>(v * 16 + (v >> 8));
    }
    const uint32_t v = (word >> f.shift) & 0x3FF;
    return static_cast<uint16_t>(v * 64 + (v >> 4));
}

bool ControllerTable::write(std::span<uint8_t> table, uint32_t grid, uint32_t blockLength, uint32_t subTable,
                            uint32_t point, uint32_t channel, uint16_t value) const
{
    const Field f = field(grid, blockLength, subTable, point, channel);
    if (f.offset + 4 > table.size())
        return false;
    // Dropping the low bits undoes the widening in read, so a value read and written back is
    // unchanged.
    const uint32_t stored = _type == 3 ? value >> 4 : value >> 6;
    const uint32_t mask = ((1u << f.bits) - 1) << f.shift;
    uint8_t *p = table.data() + f.offset;
    // The word also holds other channels, so the rest of its bits are kept.
    storeBE32(p, (loadBE32(p) & ~mask) | ((stored << f.shift) & mask));
    return true;
}

} // namespace quillon::colour
