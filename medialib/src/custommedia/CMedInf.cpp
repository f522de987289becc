/*
 * Loads a tab-separated text file into memory as trimmed lines and answers later queries from
 * those lines alone. The getters fetch their line through GetLine, which does the bounds check,
 * and split it anew with CTokenize, so they share no parsing state. Missing lines or fields
 * therefore show up at query time, not at load time.
 */
#include "CMedInf.h"

#include "CFileMgr.h"
#include "CTokenize.h"
#include "common/Limits.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace quillon {

std::string trim(const std::string &text, std::string_view set)
{
    const size_t first = text.find_first_not_of(set);
    if (first == std::string::npos)
        return {};
    // At least one character lies outside set here, so this search cannot fail.
    const size_t last = text.find_last_not_of(set);
    return text.substr(first, last - first + 1);
}

std::unique_ptr<CMedInf> CMedInf::CreateWithPath(const char *path)
{
    if (!path)
        return nullptr;
    auto object = std::make_unique<CMedInf>();
    object->SetFileName(path);
    CFileMgr file;
    if (!file.Open(path, "r"))
        return nullptr;
    // The checks use the open descriptor, so they concern the very file the loop reads, even if
    // path is replaced meanwhile.
    struct stat st {};
    if (fstat(fileno(file.file()), &st) != 0 || !S_ISREG(st.st_mode)
        || uint64_t(st.st_size) > limits::kCustomMediaFileBytes)
        return nullptr;
    char buffer[1024];
    // Blank lines are kept as empty entries; dropping them would shift the line numbers the
    // getters rely on.
    while (std::fgets(buffer, sizeof buffer, file.file()))
        object->_lines.push_back(trim(buffer, kLineTrimSet));
    return object;
}

bool CMedInf::SetFileName(const std::string &name)
{
    _fileName = name;
    return true;
}

bool CMedInf::GetLine(size_t number, std::string &line) const
{
    if (number >= _lines.size())
        return false;
    line = _lines[number];
    return true;
}

bool CMedInf::GetPrnInfo(std::string &model, std::string &firmware, std::string &mit, std::string &serial) const
{
    std::string line;
    if (!GetLine(0, line))
        return false;
    CTokenize fields(line, "\t");
    return fields.FirstTokenize(model) && fields.NextTokenize(firmware) && fields.NextTokenize(mit)
        && fields.NextTokenize(serial);
}

bool CMedInf::GetPrnMediaFileInfo(std::string &count, std::string &format) const
{
    std::string line;
    if (!GetLine(1, line))
        return false;
    CTokenize fields(line, "\t");
    return fields.FirstTokenize(count) && fields.NextTokenize(format);
}

bool CMedInf::GetPrnCMediaInfo(int32_t index, std::string (&fields)[6]) const
{
    std::string line;
    if (index < 0 || !GetLine(size_t(index) + 2, line))
        return false;
    CTokenize tokens(line, "\t");
    if (!tokens.FirstTokenize(fields[0]))
        return false;
    for (int i = 1; i < 6; ++i) {
        if (!tokens.NextTokenize(fields[i]))
            return false;
    }
    return true;
}

int32_t CMedInf::mediaCount() const
{
    std::string line;
    if (!GetLine(1, line))
        return 0;
    std::string declared;
    // The result can be ignored: without a tab, FirstTokenize still hands over the whole line, and
    // strtol reads its leading digits.
    CTokenize(line, "\t").FirstTokenize(declared);
    const long count = std::strtol(declared.c_str(), nullptr, 10);
    // A declared 5 in a file of five lines gives min(5, 3) = 3. A negative declared count passes
    // through.
    const long lines = long(_lines.size()) - 2;
    return static_cast<int32_t>(std::clamp<long>(std::min(count, lines), INT32_MIN, INT32_MAX));
}

} // namespace quillon
