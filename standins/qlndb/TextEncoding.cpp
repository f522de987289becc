/*
 * Converts UTF-8 text to a named code page with a single iconv call.
 */
#include "TextEncoding.h"

#include <iconv.h>

#include <stdexcept>
#include <vector>

namespace quillon::fixture {

std::string encodeText(std::string_view utf8, const char *codePage)
{
    iconv_t cd = iconv_open(codePage, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no converter for ") + codePage);
    // The buffer is sized up front, at four bytes per input byte, because iconv is called only
    // once.
    std::vector<char> out(utf8.size() * 4 + 4);
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    // Closed before the result is checked, so the throw below leaves no open converter.
    iconv_close(cd);
    if (result == static_cast<size_t>(-1))
        throw std::runtime_error("text has no form in " + std::string(codePage));
    return std::string(out.data(), outPtr);
}

} // namespace quillon::fixture
