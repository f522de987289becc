/*
 * Resolves a model name to its data files through the folder's information files, and lists the
 * models a folder offers. findModel chooses one information file, takes the first line with
 * exactly the wanted name and joins its file names to the folder. It does not look whether those
 * files exist; checkFiles does that afterwards. listModels merges the lines of the common file
 * with names derived from the per-model files, whose contents it does not read.
 */
#include "ModelFolder.h"

#include "InfoFile.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace quillon {

namespace {

// Models of per-model files are "zAV" plus the name between "QLN_" and ".inf".
constexpr std::string_view kModelPrefix = "zAV";
// Has to equal the length of kModelPrefix, so that names from listModels lead back to their file:
// "QLN_abc.inf" is listed as "zAVabc", and perModelInfoPath turns that into "QLN_abc.inf" again.
constexpr size_t kDroppedModelChars = 3;

bool startsWithNoCase(const std::string &text, std::string_view prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.data(), prefix.size()) == 0;
}

bool endsWithNoCase(const std::string &text, std::string_view suffix)
{
    // The length test must run first; for a text shorter than the suffix the unsigned subtraction
    // would wrap.
    return text.size() >= suffix.size()
        && strncasecmp(text.c_str() + text.size() - suffix.size(), suffix.data(), suffix.size()) == 0;
}

} // namespace

// F_OK asks for existence only, so a directory or a file without read permission counts as
// existing.
bool ModelFolder::exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

std::string ModelFolder::perModelInfoPath(const std::string &model) const
{
    std::string folder = _folder;
    if (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    // The first three characters are dropped whatever they are; a name of three or fewer gives
    // "QLN_.inf".
    const std::string suffix = model.size() > kDroppedModelChars ? model.substr(kDroppedModelChars) : "";
    return folder + "/QLN_" + suffix + ".inf";
}

QLN_Status ModelFolder::findModel(const std::string &model, ModelFiles &files) const
{
    files.infoPath = perModelInfoPath(model);
    if (files.infoPath.size() > kMaxPath)
        return QLN_ERR_OUT_OF_RANGE;
    // Existence alone decides. A per-model file that is present but does not list the model ends
    // in QLN_ERR_MODEL_NOT_LISTED, without a look into "QLN.inf".
    if (!exists(files.infoPath)) {
        files.infoPath = folderInfoPath();
        if (files.infoPath.size() > kMaxPath)
            return QLN_ERR_OUT_OF_RANGE;
        if (!exists(files.infoPath))
            return QLN_ERR_NO_INFO_FILE;
    }

    bool found = false;
    bool fits = true;
    // An empty name stays empty, so an absent database does not turn into the folder's own path.
    // An overlong path is only noted in fits, because the visitor can do no more than stop or
    // continue the reading.
    const auto join = [&](const std::string &name) {
        if (name.empty())
            return std::string();
        std::string path = _folder + "/" + name;
        fits = fits && path.size() <= kMaxPath;
        return path;
    };
    const QLN_Status status = InfoFile::read(files.infoPath, [&](const InfoLine &line) {
        if (line.model != model)
            return true;
        files.model = line.model;
        files.mediaDatabase[0] = join(line.mediaDatabase1);
        files.mediaDatabase[1] = join(line.mediaDatabase2);
        files.modelDatabase = join(line.modelDatabase);
        found = true;
        // Stops the reading at the first match, so later lines are neither compared nor checked
        // for their format.
        return false;
    });
    if (status != QLN_OK)
        return status;
    if (!found)
        return QLN_ERR_MODEL_NOT_LISTED;
    return fits ? QLN_OK : QLN_ERR_OUT_OF_RANGE;
}

QLN_Status ModelFolder::checkFiles(const ModelFiles &files, std::string &missing)
{
    // Media database 1 is checked first, and only the first missing file is reported.
    for (const std::string *path : {&files.mediaDatabase[0], &files.mediaDatabase[1], &files.modelDatabase}) {
        if (!path->empty() && !exists(*path)) {
            missing = *path;
            return QLN_ERR_FILE_MISSING;
        }
    }
    return QLN_OK;
}

QLN_Status ModelFolder::listModels(std::vector<std::string> &names) const
{
    names.clear();
    if (exists(folderInfoPath())) {
        const QLN_Status status = InfoFile::read(folderInfoPath(), [&](const InfoLine &line) {
            if (exists(_folder + "/" + line.modelDatabase))
                names.push_back(line.model);
            return true;
        });
        // The visitor reads to the end, so one malformed line discards the names already gathered
        // from the file.
        if (status != QLN_OK) {
            names.clear();
            return status;
        }
    }

    // Directory order differs between file systems; name order keeps the list stable.
    std::vector<std::string> entries;
    std::error_code error;
    // With an error code passed in, a folder that cannot be opened yields no entries instead of
    // throwing here.
    for (const auto &entry : std::filesystem::directory_iterator(_folder, error)) {
        std::error_code typeError;
        if (!entry.is_directory(typeError))
            entries.push_back(entry.path().filename().string());
    }
    std::sort(entries.begin(), entries.end());
    for (const std::string &name : entries) {
        // Eight characters are "QLN_" plus ".inf". The minimum keeps the two from overlapping and
        // the length below from wrapping: "QLN_ab.inf" has 10, so 2 characters are taken from
        // position 4.
        if (strcasecmp(name.c_str(), "QLN.inf") == 0 || name.size() < 8 || !startsWithNoCase(name, "QLN_")
            || !endsWithNoCase(name, ".inf"))
            continue;
        const std::string model = std::string(kModelPrefix) + name.substr(4, name.size() - 8);
        if (std::find(names.begin(), names.end(), model) == names.end())
            names.push_back(model);
    }
    return QLN_OK;
}

} // namespace quillon
