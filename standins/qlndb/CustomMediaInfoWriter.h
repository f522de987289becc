#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quillon::fixture {

// A custom-media information file: the printer line, the media-file line (number of media
// lines, "Format=" version) and one line per medium (media ID, name, localized name, language
// code, base and alternative medium number), fields separated by a tab.
struct CustomMediaLine
{
    std::string id;
    std::string name;
    std::string localizedName;
    std::string language;
    std::string base;
    std::string alternative;
};

struct CustomMediaInfo
{
    std::string printerLine = "zAV8400\tFirm=1.02\tMIT=2.5\tSN=1234";
    std::optional<int> declaredCount; // the number of media lines unless given
    std::string format = "Format=1.1";
    std::vector<CustomMediaLine> media;
    std::string lineEnd = "\r\n";
};

class CustomMediaInfoWriter
{
public:
    static std::string text(const CustomMediaInfo &info);
    // The folder of the files below a Library folder: Printers/Canon/QUILLON/PrnMediaInfo.
    static std::string folderBelow(const std::string &library);
};

} // namespace quillon::fixture
