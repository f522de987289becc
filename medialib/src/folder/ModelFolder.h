#pragma once

#include "quillon/quillon.h"

#include <string>
#include <vector>

namespace quillon {

// The files of one model, as its information file names them, joined to the folder.
struct ModelFiles
{
    std::string model;
    std::string infoPath;         // the information file last tried
    std::string mediaDatabase[2]; // empty when the model has no such database
    std::string modelDatabase;
};

// A model-database folder: the information file "QLN.inf", per-model information files
// "QLN_<name without its first three characters>.inf" and the data files they name.
//
// Paths are built whole; one that does not fit the limits below is refused with
// QLN_ERR_OUT_OF_RANGE instead of being cut short.
class ModelFolder
{
public:
    static constexpr size_t kMaxFolderPath = 1000;
    static constexpr size_t kMaxModelName = 999;
    static constexpr size_t kMaxPath = 1000;

    explicit ModelFolder(std::string folder) : _folder(std::move(folder)) {}

    bool fitsLimits() const { return _folder.size() <= kMaxFolderPath; }
    std::string perModelInfoPath(const std::string &model) const;
    std::string folderInfoPath() const { return _folder + "/QLN.inf"; }

    // Finds a model's line: in its per-model information file when that exists, else in
    // "QLN.inf". QLN_OK; 101, 104, 120, 121, 122, 123. files.infoPath names the file searched.
    QLN_Status findModel(const std::string &model, ModelFiles &files) const;
    // QLN_OK, or QLN_ERR_FILE_MISSING with the missing file's path.
    static QLN_Status checkFiles(const ModelFiles &files, std::string &missing);
    // The models of "QLN.inf" whose model database exists, in file order (duplicates kept), then
    // those of the per-model information files not listed yet, in name order.
    QLN_Status listModels(std::vector<std::string> &names) const;

    static bool exists(const std::string &path);

private:
    std::string _folder;
};

} // namespace quillon
