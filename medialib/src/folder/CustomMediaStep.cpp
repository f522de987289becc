/*
 * Turns the user's custom-media information file into fixed-size records for the handle block and,
 * on request, logs what each media database contributed. getCMedInfData drives the rest: it
 * derives the file's path from the model name, sizes the section by the number of custom media,
 * then rewrites the same records once for each media database the model has. For logs it asks
 * makePrnMedLogFilePath for a name and passes the outcome to writePrnMedLog. Paths that are too
 * long are refused, while text for the fixed fields of a log record is cut.
 */
#include "CustomMediaStep.h"

#include "custommedia/CMedInf.h"
#include "custommedia/CustomMediaRecords.h"
#include "custommedia/MediaLog.h"
#include "custommedia/UserLibrary.h"
#include "vazo3/MediaDatabase.h"
#include "vazo3/Vazo3Layout.h"

#include <cstring>

namespace quillon {

namespace {

// Counts the terminating zero: the >= checks below accept paths of at most 999 characters.
constexpr size_t kPathCapacity = 1000;
constexpr uint32_t kRecordSize = sizeof(CMedInfCustomMedia);

// N is deduced from the destination array, so the bound follows the field's declared size. A
// longer text is cut and still terminated: 10 characters for an 8-byte field leave 7 and the zero.
template<size_t N>
void copyText(char (&field)[N], const std::string &text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// path below folder when it begins with folder and a separator, else path itself.
std::string relativeTo(const std::string &path, const std::string &folder)
{
    // The separator belongs to the prefix so that a sibling folder does not match: for folder
    // "/a/b", "/a/b/x" becomes "x" but "/a/bc/x" stays whole.
    const std::string prefix = folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0 ? path.substr(prefix.size()) : path;
}

bool exists(const std::string &path)
{
    return ModelFolder::exists(path);
}

// The DEF_QLN_MEDIAID of each visible medium, in order; nothing when there is none or one
// cannot be read.
std::optional<std::vector<DEF_QLN_MEDIAID>> mediaIdTable(std::vector<uint8_t> &data)
{
    const vazo3::MediaDatabase database(vazo3::MediaData(data.data(), data.size()));
    const uint16_t count = database.visibleCount();
    if (count == 0)
        return std::nullopt;
    std::vector<DEF_QLN_MEDIAID> ids;
    for (uint16_t index = 1; index <= count; ++index) {
        const auto position = database.positionOfVisible(index);
        // A missing position and a missing member both end as an empty number, so the one test
        // below covers both before the value is used.
        const auto number = position ? database.headMember(*position, vazo3::kMemberNumber) : std::nullopt;
        DEF_QLN_MEDIAID id{};
        if (!number || !database.cpcaID(static_cast<uint16_t>(*number), id))
            return std::nullopt;
        ids.push_back(id);
    }
    return ids;
}

} // namespace

std::optional<std::string> CustomMediaStep::fileModelName(const std::string &model)
{
    // The name becomes part of file names in the user's folder: it may not name another folder.
    if (model.find('/') != std::string::npos)
        return std::nullopt;
    // The match is case-sensitive. "zAVfoo" gives "foo", and a name shorter than the prefix, such
    // as "zA", is returned unchanged.
    return model.compare(0, 3, "zAV") == 0 ? model.substr(3) : model;
}

// Only composes the path; whether the file is there shows when getCMedInfData opens it.
std::optional<std::string> CustomMediaStep::getPrnMedInfFilePath(const std::string &model)
{
    const auto folder = UserLibrary::prnMediaInfoFolder();
    const auto name = fileModelName(model);
    if (!folder || !name)
        return std::nullopt;
    const std::string path = *folder + "/QLNCMED_" + *name + ".inf";
    if (path.size() >= kPathCapacity)
        return std::nullopt;
    return path;
}

std::optional<std::string> CustomMediaStep::makePrnMedLogFilePath(const std::string &databaseFolder,
                                                                  const std::string &logFolder, int number,
                                                                  const std::string &model)
{
    const std::string application = UserLibrary::executablePath().value_or("");
    // No count limits the search: it ends at a free name, at a matching log, or once the path
    // grows too long. If log 1 belongs to another application and log 2 does not exist, the path
    // of log 2 is returned.
    for (uint64_t n = 1;; ++n) {
        const std::string path = logFolder + "/QLNCMED" + std::to_string(number) + "_" + model + "_"
            + std::to_string(n) + ".log";
        if (path.size() >= kPathCapacity)
            return std::nullopt;
        if (!exists(path))
            return path;
        // A log of this application for the same folder is written again.
        CMedInfLogInfo written{};
        if (MediaLog::read(path.c_str(), written) && application == written.applicationPath
            && databaseFolder == written.databaseFolder)
            return path;
    }
}

int CustomMediaStep::writePrnMedLog(const std::string &logPath, const CMedInf *file, const Model &model,
                                    int database, const std::string &infoPath,
                                    const std::vector<DEF_QLN_MEDIAID> &mediaIDs)
{
    const auto logFolder = UserLibrary::prnMediaInfoFolder();
    if (!logFolder)
        return 0;
    auto info = std::make_unique<CMedInfLogInfo>();
    copyText(info->logPath, logPath);
    copyText(info->logFolder, *logFolder);
    copyText(info->logRelativePath, relativeTo(logPath, *logFolder));
    copyText(info->databaseFolder, model.folder);
    copyText(info->applicationPath, UserLibrary::executablePath().value_or(""));
    copyText(info->modelName, model.files.model);
    info->libraryVersion = QLN_LIB_VERSION;
    copyText(info->mediaDatabaseName, relativeTo(model.files.mediaDatabase[database - 1], model.folder));
    info->mediaDatabaseVersion = model.mediaDatabaseVersion[database - 1];
    copyText(info->infoPath, infoPath);
    copyText(info->infoRelativePath, relativeTo(infoPath, *logFolder));
    // The record only borrows this table, so mediaIDs has to stay alive and unchanged until the
    // write below is done.
    info->mediaIDs = mediaIDs.data();
    info->mediaIDCount = static_cast<int32_t>(mediaIDs.size());
    return MediaLog::write(file, *info) ? 1 : 0;
}

int CustomMediaStep::getCMedInfData(const Model &model, QLN_Status versionsStatus, bool writeLogs,
                                    std::vector<uint8_t> &section)
{
    // Cleared first, so that an early return leaves an empty section and not the records of an
    // earlier call.
    section.clear();
    const auto infoPath = getPrnMedInfFilePath(model.files.model);
    if (!infoPath)
        return 0;
    const std::unique_ptr<CMedInf> file = CMedInf::CreateWithPath(infoPath->c_str());
    // Fetches the pointer anew at each use, because the assign below may move the vector's
    // storage.
    const auto records = [&] {
        return reinterpret_cast<CMedInfCustomMedia *>(section.data());
    };
    if (file) {
        const CustomMediaRecords custom(*file);
        // A negative count is taken as none. The product is formed in 64 bits; three custom media
        // give 3 * 144 = 432 zeroed bytes.
        section.assign(uint64_t(std::max(custom.customCount(), 0)) * kRecordSize, 0);
        // Until a media database classifies them, custom media stand for no medium.
        custom.writeTable(MediaIdTable{}, records());
    }

    // Unreadable versions only lower the result; the classification and the logs still go ahead.
    int result = versionsStatus == QLN_OK ? 1 : 0;
    const auto logFolder = UserLibrary::prnMediaInfoFolder();
    const auto fileModel = fileModelName(model.files.model);
    for (int database : {1, 2}) {
        if (model.files.mediaDatabase[database - 1].empty())
            continue;
        const auto ids = mediaIdTable(*model.mediaData[database - 1]);
        // Ends the whole step, not just this database. The section keeps what it held, which is
        // the initial records or, when database 2 fails, those classified by database 1.
        if (!ids)
            return 0;
        if (file)
            CustomMediaRecords(*file).writeTable(MediaIdTable{ids->data(), int32_t(ids->size())}, records());
        if (!writeLogs)
            continue;
        // fileModel holds a value here, since getPrnMedInfFilePath gave a path above and does so
        // only when fileModelName accepts the same name.
        const auto logPath = logFolder ? makePrnMedLogFilePath(model.folder, *logFolder, database + 2, *fileModel)
                                       : std::nullopt;
        // A failed log does not stop the loop, so database 2 can still classify the media after a
        // log failure for database 1.
        if (!logPath || writePrnMedLog(*logPath, file.get(), model, database, *infoPath, *ids) != 1)
            result = 0;
    }
    return result;
}

} // namespace quillon
