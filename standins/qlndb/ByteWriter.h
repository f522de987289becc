#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quillon::fixture {

// Appends little-endian numbers, bytes and fixed-width texts to a growing byte vector.
class ByteWriter
{
public:
    ByteWriter &u8(uint8_t v);
    ByteWriter &u16(uint16_t v);
    ByteWriter &u32(uint32_t v);
    ByteWriter &bytes(std::span<const uint8_t> data);
    // The text's bytes, cut or zero-padded to width.
    ByteWriter &text(std::string_view text, size_t width);
    ByteWriter &zeros(size_t count);

    void patchU16(size_t offset, uint16_t v);
    void patchU32(size_t offset, uint32_t v);

    size_t size() const { return _data.size(); }
    const std::vector<uint8_t> &data() const { return _data; }
    std::vector<uint8_t> take() { return std::move(_data); }

private:
    std::vector<uint8_t> _data;
};

} // namespace quillon::fixture
