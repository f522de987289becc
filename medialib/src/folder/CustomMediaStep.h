#pragma once

#include "ModelFolder.h"

#include "quillon/quillon.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

class CMedInf;

// The custom media of a model while its handle block is built: the user's custom-media
// information file "QLNCMED_<model>.inf" (model without its prefix "zAV") in the PrnMediaInfo
// folder becomes the custom-media section (144 bytes a custom medium), classified against media
// database 1 and then media database 2, so that the kinds follow database 2 when the model has
// one; and, when asked, one media log per media database, "QLNCMED3_<model>_<n>.log" for database
// 1 and "QLNCMED4_<model>_<n>.log" for database 2, in the same folder. A log is written only
// there: without that folder, or when the path does not fit, there is no log.
class CustomMediaStep
{
public:
    struct Model
    {
        const ModelFiles &files;
        std::string folder;                      // the model-database folder
        std::vector<uint8_t> *mediaData[2];      // empty for an absent database
        uint32_t mediaDatabaseVersion[2];
    };

    // Fills section; writes the logs when writeLogs. 1, or 0 when the model's versions could not
    // be read, a media database has no visible media, or a log could not be written; the section
    // holds what could be classified (every custom medium at least with the kind "Ignore").
    static int getCMedInfData(const Model &model, QLN_Status versionsStatus, bool writeLogs,
                              std::vector<uint8_t> &section);

    static std::optional<std::string> getPrnMedInfFilePath(const std::string &model);
    // A log path for a media database ("QLNCMED<number>..."): the first free sequence number, or
    // that of a log this application wrote for the same model-database folder.
    static std::optional<std::string> makePrnMedLogFilePath(const std::string &databaseFolder,
                                                            const std::string &logFolder, int number,
                                                            const std::string &model);
    static int writePrnMedLog(const std::string &logPath, const CMedInf *file, const Model &model, int database,
                              const std::string &infoPath, const std::vector<DEF_QLN_MEDIAID> &mediaIDs);

    // The model name less its prefix "zAV"; nothing for a name that could leave the folder.
    static std::optional<std::string> fileModelName(const std::string &model);
};

} // namespace quillon
