#pragma once

#include <cstdint>

// Result codes of the table decoder and the colour engines: 0 for success, negative for failure.
namespace quillon::hbc2 {

inline constexpr int32_t kOk = 0;
inline constexpr int32_t kFailed = -1;
// A colour table whose version is newer than the engines read.
inline constexpr int32_t kVersionTooNew = -2;
// Data that ends too soon, or a device without a usable controller type.
inline constexpr int32_t kTooShort = -3;
// An unsupported version, count, grid, value type or controller type.
inline constexpr int32_t kUnsupported = -4;

// A four-character code read as one big-endian number ("0030" is 0x30303330).
constexpr uint32_t fourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16)
        | (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

} // namespace quillon::hbc2
