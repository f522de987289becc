/*
 * Picks a Windows code page from a language code and converts text from it to UTF-8 through iconv.
 */
#include "TextConverter.h"

#include <iconv.h>

#include <memory>
#include <vector>

namespace quillon {

int TextConverter::codePageFor(std::string_view language)
{
    // A shorter code is taken whole, and the comparisons are case-sensitive, so "ja" gives 1252.
    const std::string_view code = language.substr(0, 2);
    if (code == "JA")
        return 932;
    if (code == "KO")
        return 949;
    if (code == "SC")
        return 936;
    if (code == "TC")
        return 950;
    if (code == "RU")
        return 1251;
    return 1252;
}

std::optional<std::string> TextConverter::toUtf8(std::string_view text, int codePage)
{
    const std::string from = "CP" + std::to_string(codePage);
    iconv_t cd = iconv_open("UTF-8", from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    // Closes the descriptor on every return below.
    const std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);

    // Four UTF-8 bytes per input byte cover every code page above.
    std::vector<char> out(text.size() * 4 + 4);
    char *in = const_cast<char *>(text.data());
    size_t inLeft = text.size();
    char *outPtr = out.data();
    size_t outLeft = out.size();
    // The second call, without input, flushes any output iconv still holds back. An error in
    // either discards the partial text.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)
        || iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
        return std::nullopt;
    return std::string(out.data(), outPtr);
}

} // namespace quillon
