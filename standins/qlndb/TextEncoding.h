#pragma once

#include <string>
#include <string_view>

namespace quillon::fixture {

// UTF-8 text in a Windows code page ("CP932", "CP949", "CP1252"), as the media databases keep
// their names. Throws std::runtime_error when the text has no form in that code page.
std::string encodeText(std::string_view utf8, const char *codePage);

} // namespace quillon::fixture
