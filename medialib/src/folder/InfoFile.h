#pragma once

#include "quillon/quillon.h"

#include <functional>
#include <string>

namespace quillon {

// One model line of an information file: model name, the file names of media databases 1 and 2
// (empty when the model has none) and of the model database, relative to the folder.
struct InfoLine
{
    std::string model;
    std::string mediaDatabase1;
    std::string mediaDatabase2;
    std::string modelDatabase;
};

// Reads an information file ("QLN.inf" or a per-model file). Text lines end with LF (a CR
// before it is dropped) and hold at most 1,022 characters. Line 1 is a non-empty header without
// a TAB; every further line is a model: name, media database 1, media database 2 and model
// database, separated by TABs (the last field is the rest of the line). Names and the two media
// database fields hold at most 999 characters, the model database at most 1,000; the name and
// the model database must not be empty and at least one media database must be named.
class InfoFile
{
public:
    static constexpr size_t kMaxLine = 1022;
    static constexpr size_t kMaxField = 999;
    static constexpr size_t kMaxLastField = 1000;

    // Calls visit for each model line in file order until it returns false. QLN_OK;
    // QLN_ERR_OPEN when the file cannot be opened; QLN_ERR_INFO_READ on a read error;
    // QLN_ERR_INFO_FORMAT for the first line that breaks the format.
    static QLN_Status read(const std::string &path, const std::function<bool(const InfoLine &)> &visit);
};

} // namespace quillon
