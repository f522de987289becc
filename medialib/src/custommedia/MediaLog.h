#pragma once

#include "CustomMediaRecords.h"

#include "quillon/quillon.h"

#include <cstdio>
#include <string>

namespace quillon {

class CMedInf;

// A media log: the record of which library, application, database files and custom media were
// involved when a handle block read custom media. Text lines:
//   date and time "%04d/%02d/%02d\t%02d:%02d:%02d"
//   "MediaDBPath=<model-database folder>", "AppPath=<application>"
//   "<model>\tLibrary=<major>.<minor>\t<media database>\tMediaDB=<major>.<minor>" (%x.%02x)
//   the information file's lines 0 and 1
//   per media line "<Base|Alternative|Ignore|(Not Custom)>\t<its six fields>"
// or, without an information file, "Printer media information file canot be found (<path>)".
// Each writer returns false for a missing argument or a failed write.
class MediaLog
{
public:
    // Writes the log anew at info.logPath. False when it cannot be created or written.
    static bool write(const CMedInf *file, const CMedInfLogInfo &info);
    // Reads the model-database folder and application path back from a log. False when it
    // cannot be opened.
    static bool read(const char *path, CMedInfLogInfo &info);

    static bool writeLogDate(std::FILE *out);
    static bool writeLogAppInfo(const char *databaseFolder, const char *application, std::FILE *out);
    static bool writeLogMediaDBInfo(const char *model, uint32_t libraryVersion, const char *mediaDatabase,
                                    uint32_t mediaDatabaseVersion, std::FILE *out);
    static bool writeLogPrnInfo(const CMedInf &file, std::FILE *out);
    static bool writeLogPrnMediaFileInfo(const CMedInf &file, std::FILE *out);
    static bool writeLogPrnMediaInfo(const CMedInf &file, const MediaIdTable &table, std::FILE *out);
    static bool writeLogPrnInfoError(const char *relativeInfoPath, std::FILE *out);

    // When line starts with its key, the rest of it, trimmed, cut to 999 characters, goes into
    // destination (1000 bytes). True in either case; false for missing arguments.
    static bool getLogDBPath(char *destination, const std::string &line);
    static bool getLogAppPath(char *destination, const std::string &line);
};

} // namespace quillon
