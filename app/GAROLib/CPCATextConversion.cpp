// Job texts in big-endian UTF-16, converted with iconv.

#include "CPCAJobData.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t codePageUTF8 = 65001;
// Code page 65001 texts fill a work area of 256 UTF-16 units at most.
constexpr size_t maxUTF8Units = 256;

// The iconv name of a code page. Everything that is not one of the named code
// pages is the system's text encoding, which is UTF-8 on this platform (Qt
// reads and writes local 8-bit text as UTF-8 too).
const char *encodingName(uint32_t codePage)
{
    switch (codePage) {
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 1251:
        return "CP1251";
    default:
        return "UTF-8";
    }
}

struct Converter
{
    explicit Converter(const char *from) : handle(iconv_open("UTF-16BE", from)) {}
    ~Converter()
    {
        if (isOpen())
            iconv_close(handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool isOpen() const { return handle != iconv_t(-1); }

    iconv_t handle;
};

// Converts the whole text or answers the status of the failure.
uint16_t convert(uint32_t codePage, const char *text, size_t textBytes, std::vector<uint8_t> &utf16)
{
    const Converter converter(encodingName(codePage));
    if (!converter.isOpen())
        return CPCA_ERR_CONVERSION;
    // No supported encoding gives more than one UTF-16 unit per input byte.
    utf16.resize(2 * textBytes + 2);
    char *in = const_cast<char *>(text);
    size_t inLeft = textBytes;
    char *out = reinterpret_cast<char *>(utf16.data());
    size_t outLeft = utf16.size();
    if (iconv(converter.handle, &in, &inLeft, &out, &outLeft) == size_t(-1)
        || iconv(converter.handle, nullptr, nullptr, &out, &outLeft) == size_t(-1)) {
        switch (errno) {
        case EILSEQ:
        case EINVAL:
            return CPCA_ERR_MALFORMED_TEXT;
        case ENOMEM:
            return CPCA_ERR_NO_MEMORY;
        default:
            return CPCA_ERR_CONVERSION;
        }
    }
    utf16.resize(utf16.size() - outLeft);
    return CPCA_OK;
}

} // namespace

uint16_t CPCA_ConvertToUnicode(uint32_t codePage, const char *text, uint8_t *buffer, int32_t *length)
{
    if (text == nullptr || length == nullptr || (*length != 0 && buffer == nullptr))
        return CPCA_ERR_MISSING_ARGUMENT;
    if (static_cast<const void *>(buffer) == static_cast<const void *>(text))
        return CPCA_ERR_SAME_BUFFER;
    // Every argument is checked before any conversion, so a negative length
    // answers "too small" without a size: the caller's value stays as it was.
    if (*length < 0)
        return CPCA_ERR_BUFFER_TOO_SMALL;

    const size_t textBytes = std::strlen(text);
    // A UTF-8 text with no characters converts to nothing and reports nothing.
    if (codePage == codePageUTF8 && textBytes == 0)
        return CPCA_OK;
    std::vector<uint8_t> utf16;
    try {
        if (const uint16_t status = convert(codePage, text, textBytes, utf16))
            return status;
    } catch (const std::bad_alloc &) {
        return CPCA_ERR_NO_MEMORY;
    }
    if (codePage == codePageUTF8 && utf16.size() / 2 > maxUTF8Units)
        return CPCA_ERR_TEXT_TOO_LONG;
    if (utf16.size() > size_t(INT32_MAX))
        return CPCA_ERR_CONVERSION;

    const int32_t needed = int32_t(utf16.size());
    if (buffer == nullptr || *length == 0 || needed > *length) {
        *length = needed;
        return CPCA_ERR_BUFFER_TOO_SMALL;
    }
    std::memcpy(buffer, utf16.data(), utf16.size());
    *length = needed;
    return CPCA_OK;
}
