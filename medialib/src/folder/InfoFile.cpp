#include "InfoFile.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

namespace quillon {

namespace {

struct FileCloser
{
    void operator()(std::FILE *f) const { std::fclose(f); }
};

enum class LineResult { Line, End, Broken };

// The next line without its line end. A line without LF, one longer than kMaxLine or one holding
// a zero byte breaks the format.
LineResult nextLine(std::FILE *file, std::string &line)
{
    line.clear();
    int c = 0;
    while ((c = std::getc(file)) != EOF && c != '\n') {
        if (c == '\0' || line.size() == InfoFile::kMaxLine)
            return LineResult::Broken;
        line.push_back(static_cast<char>(c));
    }
    if (c == EOF)
        return line.empty() ? LineResult::End : LineResult::Broken;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return LineResult::Line;
}

// Cuts the text before the first TAB off rest; nothing when there is no TAB or the field is
// longer than the limit.
std::optional<std::string> cutToTab(std::string_view &rest, size_t limit)
{
    const size_t tab = rest.find('\t');
    if (tab == std::string_view::npos || tab > limit)
        return std::nullopt;
    std::string field(rest.substr(0, tab));
    rest.remove_prefix(tab + 1);
    return field;
}

std::optional<InfoLine> parseModelLine(std::string_view rest)
{
    auto model = cutToTab(rest, InfoFile::kMaxField);
    auto media1 = cutToTab(rest, InfoFile::kMaxField);
    auto media2 = cutToTab(rest, InfoFile::kMaxField);
    if (!model || !media1 || !media2 || model->empty() || (media1->empty() && media2->empty())
        || rest.empty() || rest.size() > InfoFile::kMaxLastField)
        return std::nullopt;
    return InfoLine{std::move(*model), std::move(*media1), std::move(*media2), std::string(rest)};
}

} // namespace

QLN_Status InfoFile::read(const std::string &path, const std::function<bool(const InfoLine &)> &visit)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return QLN_ERR_OPEN;
    std::string line;
    bool header = true;
    for (;;) {
        const LineResult result = nextLine(file.get(), line);
        if (std::ferror(file.get()))
            return QLN_ERR_INFO_READ;
        if (result == LineResult::End)
            return QLN_OK;
        if (result == LineResult::Broken)
            return QLN_ERR_INFO_FORMAT;
        if (header) {
            if (line.empty() || line.find('\t') != std::string::npos)
                return QLN_ERR_INFO_FORMAT;
            header = false;
            continue;
        }
        const auto model = parseModelLine(line);
        if (!model)
            return QLN_ERR_INFO_FORMAT;
        if (!visit(*model))
            return QLN_OK;
    }
}

} // namespace quillon
