#pragma once

#include <cstdint>
#include <cstring>
#include <span>

// Little-endian and big-endian loads and stores at unaligned addresses. Callers check the bounds first
// (ByteView::has), so these never see a short buffer.
namespace quillon {

inline uint16_t loadU16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t loadU32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8)
        | (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void storeU16(uint8_t *p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void storeU32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Big-endian loads and stores: the table files, chunks and colour tables keep this order.
inline uint16_t loadBE16(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t loadBE32(const uint8_t *p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16)
        | (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

inline void storeBE32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// Machine-order words of the handle block header, at any alignment.
inline uint32_t loadNative32(const void *p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storeNative32(void *p, uint32_t v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace quillon
