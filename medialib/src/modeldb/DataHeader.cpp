#include "DataHeader.h"

#include <cstring>

namespace quillon {

namespace {

// A fixed-width text field: its characters up to the first zero.
std::string textField(const uint8_t *p, size_t width)
{
    const auto *chars = reinterpret_cast<const char *>(p);
    return std::string(chars, strnlen(chars, width));
}

} // namespace

uint64_t DataHeader::DecodeBinary(DecodeSource &source, uint64_t offset)
{
    source.require(offset, kSize);
    _version = textField(source.file().at(offset) + 8, 4);
    return kSize;
}

} // namespace quillon
