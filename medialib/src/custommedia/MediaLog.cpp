/*
 * Writes a text log of one use of custom media and reads two paths back from such a log. The
 * writers run in a fixed order, joined so that the first failure stops the later ones. That order
 * is part of the format, because read finds the paths by line number. The writers only borrow the
 * stream; the CFileMgr in write or read owns and closes it.
 */
#include "MediaLog.h"

#include "CFileMgr.h"
#include "CMedInf.h"
#include "CustomMediaKeys.h"

#include <cstring>
#include <ctime>

namespace quillon {

namespace {

// The size both path destinations of a log must have; copyValue gets a bare pointer and cannot
// check it.
constexpr size_t kLogPathField = 1000;

bool versionLine(std::FILE *out, const char *model, uint32_t library, const char *database, uint32_t version)
{
    // A version holds its major number in bits 8 to 15 and its minor in bits 0 to 7, both printed
    // in hexadecimal: 0x0A10 becomes "a.10". Higher bits are dropped.
    return std::fprintf(out, "%s\tLibrary=%x.%02x\t%s\tMediaDB=%x.%02x\n", model, (library >> 8) & 0xFF,
                        library & 0xFF, database, (version >> 8) & 0xFF, version & 0xFF) >= 0;
}

bool copyValue(char *destination, const std::string &line, const char *key)
{
    if (!destination)
        return false;
    const size_t keyLength = std::strlen(key);
    // A line shorter than the key simply compares unequal, and the destination keeps its contents.
    if (line.compare(0, keyLength, key) != 0)
        return true;
    const std::string value = trim(line.substr(keyLength), kLineTrimSet);
    const size_t n = std::min(value.size(), kLogPathField - 1);
    std::memcpy(destination, value.data(), n);
    destination[n] = '\0';
    return true;
}

} // namespace

bool MediaLog::writeLogDate(std::FILE *out)
{
    if (!out)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    // localtime_r fills the local structure, so other threads using the C library's shared one do
    // not interfere.
    if (!localtime_r(&now, &local))
        return false;
    // tm_year counts from 1900 and tm_mon from 0: 121 and 2 are printed as 2021/03.
    return std::fprintf(out, "%04d/%02d/%02d\t%02d:%02d:%02d\n", local.tm_year + 1900, local.tm_mon + 1,
                        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec) >= 0;
}

bool MediaLog::writeLogAppInfo(const char *databaseFolder, const char *application, std::FILE *out)
{
    if (!databaseFolder || !application || !out)
        return false;
    // These become the second and third lines of the log, where read looks for them.
    return std::fprintf(out, "%s%s\n%s%s\n", keys::kMediaDBPath, databaseFolder, keys::kAppPath, application) >= 0;
}

bool MediaLog::writeLogMediaDBInfo(const char *model, uint32_t libraryVersion, const char *mediaDatabase,
                                   uint32_t mediaDatabaseVersion, std::FILE *out)
{
    if (!model || !mediaDatabase || !out)
        return false;
    return versionLine(out, model, libraryVersion, mediaDatabase, mediaDatabaseVersion);
}

bool MediaLog::writeLogPrnInfo(const CMedInf &file, std::FILE *out)
{
    std::string line;
    // Without such a line the string stays empty and a blank line is written, which keeps the
    // log's line order.
    file.GetLine(0, line);
    return out && std::fprintf(out, "%s\n", line.c_str()) >= 0;
}

bool MediaLog::writeLogPrnMediaFileInfo(const CMedInf &file, std::FILE *out)
{
    std::string line;
    file.GetLine(1, line);
    return out && std::fprintf(out, "%s\n", line.c_str()) >= 0;
}

bool MediaLog::writeLogPrnMediaInfo(const CMedInf &file, const MediaIdTable &table, std::FILE *out)
{
    if (!out)
        return false;
    bool written = true;
    CustomMediaRecords(file).forEachMediaLine([&](const std::string (&f)[6]) {
        // The walk goes on after a failed write, but written then keeps further lines from being
        // printed and the failure from being overwritten.
        written = written
            && std::fprintf(out, "%s\t%s\t%s\t%s\t%s\t%s\t%s\n", CustomMediaRecords::classification(f, table),
                            f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(), f[4].c_str(), f[5].c_str()) >= 0;
    });
    return written;
}

bool MediaLog::writeLogPrnInfoError(const char *relativeInfoPath, std::FILE *out)
{
    if (!relativeInfoPath || !out)
        return false;
    return std::fprintf(out, "Printer media information file canot be found (%s)\n", relativeInfoPath) >= 0;
}

bool MediaLog::write(const CMedInf *file, const CMedInfLogInfo &info)
{
    CFileMgr log;
    // This mode empties an existing log, so the file holds one run only.
    if (!log.Open(info.logPath, "w+"))
        return false;
    std::FILE *out = log.file();
    bool written = writeLogDate(out) && writeLogAppInfo(info.databaseFolder, info.applicationPath, out)
        && writeLogMediaDBInfo(info.modelName, info.libraryVersion, info.mediaDatabaseName,
                               info.mediaDatabaseVersion, out);
    if (file) {
        // The table only points at the caller's IDs, which must stay valid during this call.
        const MediaIdTable table{info.mediaIDs, info.mediaIDCount};
        written = written && writeLogPrnInfo(*file, out) && writeLogPrnMediaFileInfo(*file, out)
            && writeLogPrnMediaInfo(*file, table, out);
    } else {
        written = written && writeLogPrnInfoError(info.infoRelativePath, out);
    }
    // A log that could not be written out completely is reported, not taken as written.
    return log.Close() && written;
}

bool MediaLog::read(const char *path, CMedInfLogInfo &info)
{
    CFileMgr log;
    if (!log.Open(path, "r"))
        return false;
    // The folder is the log's second line, the application its third.
    char buffer[1024];
    // number counts reads, which match lines as long as each fits in 1023 characters with its line
    // end.
    for (int number = 1; std::fgets(buffer, sizeof buffer, log.file()); ++number) {
        // The result is not needed: a null destination is skipped, and a line without the key
        // changes nothing.
        if (number == 2)
            getLogDBPath(info.databaseFolder, trim(buffer, kLineTrimSet));
        else if (number == 3)
            getLogAppPath(info.applicationPath, trim(buffer, kLineTrimSet));
    }
    // True means that the log was opened, not that the paths were found; a caller can preset the
    // destinations to tell.
    return true;
}

bool MediaLog::getLogDBPath(char *destination, const std::string &line)
{
    return copyValue(destination, line, keys::kMediaDBPath);
}

bool MediaLog::getLogAppPath(char *destination, const std::string &line)
{
    return copyValue(destination, line, keys::kAppPath);
}

} // namespace quillon
