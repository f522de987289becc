#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The bytes every line of a custom-media information file and of a media log is trimmed of at
// both ends: space, the two bytes of the Shift-JIS ideographic space (0x81 0x40; 0x40 is also
// the at sign), CR and LF.
inline constexpr std::string_view kLineTrimSet("\x20\x81\x40\x0D\x0A", 5);

// Strips the characters of set from both ends of text.
std::string trim(const std::string &text, std::string_view set);

// A custom-media information file, as lines. Line 0 is the printer line (model name, "Firm=",
// "MIT=", "SN=" fields), line 1 the media-file line (number of media lines, "Format="), lines 2
// and on one medium each: media ID (hexadecimal), name, localized name, language code, base and
// alternative medium number (hexadecimal). Fields are separated by one tab.
class CMedInf
{
public:
    // Lines are read with a buffer of 1024 bytes (a longer line becomes several) and trimmed.
    // Nothing when the file cannot be opened or is larger than the library reads.
    static std::unique_ptr<CMedInf> CreateWithPath(const char *path);

    bool SetFileName(const std::string &name);
    std::string GetFileName() const { return _fileName; }
    // False when the line does not exist.
    bool GetLine(size_t number, std::string &line) const;
    // The four fields of line 0; true when all four were found (missing ones stay empty).
    bool GetPrnInfo(std::string &model, std::string &firmware, std::string &mit, std::string &serial) const;
    // The two fields of line 1; true when both were found.
    bool GetPrnMediaFileInfo(std::string &count, std::string &format) const;
    // The six fields of media line index (file line index + 2); true when all six were found,
    // false (fields untouched) when the line does not exist.
    bool GetPrnCMediaInfo(int32_t index, std::string (&fields)[6]) const;
    // The smaller of the count line 1 declares and the lines after it; 0 or less means none.
    int32_t mediaCount() const;

private:
    std::string _fileName;
    std::vector<std::string> _lines;
};

} // namespace quillon
