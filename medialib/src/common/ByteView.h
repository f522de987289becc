#pragma once

#include "Bytes.h"

#include <cstdint>
#include <span>

namespace quillon {

// Bounds-checked little-endian reading over bytes that came from a file. Offsets and lengths are
// 64-bit so that a sum of two 32-bit values from the file cannot wrap.
class ByteView
{
public:
    ByteView() = default;
    ByteView(const uint8_t *data, uint64_t size) : _data(data), _size(size) {}
    explicit ByteView(std::span<const uint8_t> bytes) : _data(bytes.data()), _size(bytes.size()) {}

    const uint8_t *data() const { return _data; }
    uint64_t size() const { return _size; }

    bool has(uint64_t offset, uint64_t length) const
    {
        return offset <= _size && length <= _size - offset;
    }

    // The readers below require has(offset, width).
    uint8_t u8(uint64_t offset) const { return _data[offset]; }
    uint16_t u16(uint64_t offset) const { return loadU16(_data + offset); }
    uint32_t u32(uint64_t offset) const { return loadU32(_data + offset); }
    const uint8_t *at(uint64_t offset) const { return _data + offset; }

    // The part [offset, offset + length), or an empty view when it does not fit.
    ByteView sub(uint64_t offset, uint64_t length) const
    {
        return has(offset, length) ? ByteView(_data + offset, length) : ByteView();
    }

private:
    const uint8_t *_data = nullptr;
    uint64_t _size = 0;
};

} // namespace quillon
