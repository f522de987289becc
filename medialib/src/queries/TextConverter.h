#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// Converts the Windows code-page texts of the media databases to UTF-8 with iconv.
class TextConverter
{
public:
    // Code page of a language code ("JA" 932, "KO" 949, "SC" 936, "TC" 950, "RU" 1251, any other
    // 1252); only the first two characters count.
    static int codePageFor(std::string_view language);
    // Nothing when the code page is unknown or the text is not valid in it.
    static std::optional<std::string> toUtf8(std::string_view text, int codePage);
};

} // namespace quillon
