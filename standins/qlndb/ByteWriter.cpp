/*
 * Builds binary records in memory: the append methods return the writer so that a record can be
 * written as one chain, and the patch methods overwrite bytes already appended.
 */
#include "ByteWriter.h"

#include <algorithm>

namespace quillon::fixture {

ByteWriter &ByteWriter::u8(uint8_t v)
{
    _data.push_back(v);
    return *this;
}

ByteWriter &ByteWriter::u16(uint16_t v)
{
    _data.push_back(static_cast<uint8_t>(v));
    _data.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

ByteWriter &ByteWriter::u32(uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        _data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
}

ByteWriter &ByteWriter::bytes(std::span<const uint8_t> data)
{
    _data.insert(_data.end(), data.begin(), data.end());
    return *this;
}

ByteWriter &ByteWriter::text(std::string_view text, size_t width)
{
    // A text that fills the width gets no terminating zero; n never exceeds width, so the padding
    // count below cannot wrap.
    const size_t n = std::min(text.size(), width);
    _data.insert(_data.end(), text.begin(), text.begin() + n);
    return zeros(width - n);
}

ByteWriter &ByteWriter::zeros(size_t count)
{
    _data.insert(_data.end(), count, 0);
    return *this;
}

void ByteWriter::patchU16(size_t offset, uint16_t v)
{
    // at() throws std::out_of_range past the end, so a patch never grows the data.
    _data.at(offset) = static_cast<uint8_t>(v);
    _data.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}

void ByteWriter::patchU32(size_t offset, uint32_t v)
{
    for (size_t i = 0; i < 4; ++i)
        _data.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace quillon::fixture
