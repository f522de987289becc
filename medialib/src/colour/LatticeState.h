#pragma once

#include "LatticeTable.h"

#include <cstdint>

namespace quillon::colour {

// Flags of an instance.
inline constexpr uint32_t kInput16 = 1;
inline constexpr uint32_t kOutput16 = 2;
inline constexpr uint32_t kHighQuality = 4; // 14-bit values inside, 16384-entry index maps
inline constexpr uint32_t kClearedFlag = 8;
inline constexpr uint32_t kInverted = 16;   // gray and black modes

// Pixel layouts: 0 RGB, 1 BGR, 2 BGR and a filler sample, 3 a filler sample and RGB.
inline constexpr uint8_t kLayoutRGB = 0;
inline constexpr uint8_t kLayoutBGR = 1;
inline constexpr uint8_t kLayoutBGR0 = 2;
inline constexpr uint8_t kLayout0RGB = 3;

inline constexpr int kMaxOutputs = 12;

// The fixed part at the start of an instance in the caller's memory. The variable part after
// it holds, each piece on a 32-byte boundary: the grid coordinates of axes 0, 1, 2; the grid
// values (an entry of stride values per grid point); the index maps of axes 0, 1, 2; the
// reciprocal tables of axes 0, 1, 2. Pieces are named by their offset from the instance start.
// Values, coordinates and white values are bytes in normal quality and 14-bit numbers in high
// quality.
struct LatticeState
{
    static constexpr uint32_t kTag = 0x716C6E6C; // marks a built instance

    uint32_t tag = 0;
    uint32_t flags = 0;
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t used = 0;
    Engine engine = Engine::Csc1;
    LatticeTable::Mode mode = LatticeTable::Mode::Lattice;
    uint8_t inputs = 0;
    uint8_t outputs = 0;
    uint8_t responses = 0; // output samples a pixel gets from the table or mode
    uint8_t gridPoints = 0;
    uint8_t dataType = 0;
    uint8_t layout = kLayoutRGB;
    uint8_t stride = 0;    // values per grid entry: 4 for csc1 (the fourth unused), outputs for csc2
    uint32_t coordinates[3] = {};
    uint32_t values = 0;
    uint32_t maps[3] = {};
    uint32_t reciprocals[3] = {};
    uint16_t white[kMaxOutputs] = {}; // the far corner's values in output depth

    bool highQuality() const { return flags & kHighQuality; }
};

} // namespace quillon::colour
