#pragma once

#include <cstdint>

// The conversions between sample depths that the colour engines share. Inside, a value is 8 bits
// in normal quality and 14 bits in high quality.
namespace quillon::colour::samples {

// A stored value of a given width as the engine keeps it.
constexpr uint16_t keep(uint32_t v, int bits, bool highQuality)
{
    switch (bits) {
    case 16: return static_cast<uint16_t>(highQuality ? v >> 2 : v >> 8);
    case 12: return static_cast<uint16_t>(highQuality ? v * 4 + (v >> 10) : v >> 4);
    case 10: return static_cast<uint16_t>(highQuality ? v * 16 + (v >> 6) : v >> 2);
    default: return static_cast<uint16_t>(highQuality ? v * 64 + (v >> 2) : v);
    }
}

// An inside value as an output sample of 8 or 16 bits.
constexpr uint16_t toOutput(uint32_t v, bool highQuality, bool output16)
{
    if (highQuality)
        return static_cast<uint16_t>(output16 ? v * 4 + (v >> 12) : v >> 6);
    return static_cast<uint16_t>(output16 ? v * 257 : v);
}

// The largest inside value.
constexpr uint32_t maximum(bool highQuality)
{
    return highQuality ? 16383 : 255;
}

} // namespace quillon::colour::samples
