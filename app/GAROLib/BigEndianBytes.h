#pragma once

// A growing byte string with big-endian numbers, as the printer's binary
// blocks and packets spell them.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class BigEndianBytes
{
public:
    void u8(uint8_t value) { _bytes.push_back(value); }
    void u16(uint16_t value)
    {
        u8(uint8_t(value >> 8));
        u8(uint8_t(value));
    }
    void u32(uint32_t value)
    {
        u16(uint16_t(value >> 16));
        u16(uint16_t(value));
    }
    void zeros(size_t count) { _bytes.insert(_bytes.end(), count, 0); }
    void append(std::span<const uint8_t> bytes) { _bytes.insert(_bytes.end(), bytes.begin(), bytes.end()); }

    size_t size() const { return _bytes.size(); }
    const std::vector<uint8_t> &bytes() const { return _bytes; }

private:
    std::vector<uint8_t> _bytes;
};
