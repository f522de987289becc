// The exported custom-media information files, media logs and their folders.
#include "quillon/quillon.h"

#include "CMedInf.h"
#include "CustomMediaKeys.h"
#include "CustomMediaRecords.h"
#include "MediaLog.h"
#include "UserLibrary.h"
#include "common/ExportGuard.h"

#include <cstdlib>
#include <cstring>

using namespace quillon;

// A change to the record's layout stops the build here instead of silently shifting every later
// record in an array.
static_assert(sizeof(CMedInfCustomMedia) == 144, "section 4102 holds records of 144 bytes");

namespace {

// The public ::CMedInf is only a handle type for quillon::CMedInf. Both names are visible in this
// file because of the using directive, so they have to be written out in full to stay unambiguous.
const quillon::CMedInf *object(const ::CMedInf *file)
{
    return reinterpret_cast<const quillon::CMedInf *>(file);
}

// Reads a key's number: the field trimmed of the key's characters at both ends.
double decimal(const std::string &field, const char *key)
{
    // trim takes the key as a set of characters, not as a prefix: "Firm=1.05" loses F, i, r, m and
    // = and leaves "1.05". A field without the key is read just as well, and an empty one gives 0.
    return std::strtod(trim(field, key).c_str(), nullptr);
}

template<size_t N>
void copyText(char (&field)[N], const std::string &text)
{
    // One byte is kept for the terminator. Bytes of the field behind the terminator keep their
    // earlier contents.
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

int copyPath(char *buffer, size_t size, const std::optional<std::string> &path)
{
    // A path is never cut: with a size of 1000, 999 characters fit with their terminator and 1000
    // are refused.
    if (!buffer || !path || path->size() >= size)
        return 0;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return 1;
}

// The folder exports take no size from the caller, so the buffer passed to them must hold at least
// this many bytes.
constexpr size_t kFolderBuffer = 1000;

template<typename Body>
int guarded(Body &&body)
{
    return guardValue<int>(0, std::forward<Body>(body));
}

// Writes one record per custom medium of the file into the caller's array: 1, or 0 for a missing
// file or array, or an array of fewer than customCount() records.
template<typename Write>
int writeCustomRecords(const ::CMedInf *file, CMedInfCustomMedia *records, uint32_t capacity, Write &&write)
{
    return guarded([&] {
        if (!file || !records)
            return 0;
        const CustomMediaRecords custom(*object(file));
        // Counting and writing walk the same lines with the same test, so the count checked here
        // is the number of records write fills. Nothing is written when the array is too small.
        if (uint64_t(std::max(custom.customCount(), 0)) > capacity)
            return 0;
        write(custom);
        return 1;
    });
}

} // namespace

extern "C" {

// These point at string literals, which last as long as the program; callers must not free them.
// The two Format names share one key.
const char *const kPrnMedInfKey_Firm = keys::kFirm;
const char *const kPrnMedInfKey_MIT = keys::kMIT;
const char *const kPrnMedInfKey_SN = keys::kSN;
const char *const kPrnMedInfKey_Format = keys::kFormat;
const char *const kPrnMedLogKey_MediaDBPath = keys::kMediaDBPath;
const char *const kPrnMedLogKey_AppPath = keys::kAppPath;
const char *const kPrnMedLogKey_Format = keys::kFormat;
const char *const kCustomMedia_Base = keys::kBase;
const char *const kCustomMedia_Alternative = keys::kAlternative;
const char *const kCustomMedia_Ignore = keys::kIgnore;
const char *const kCustomMedia_NotCustom = keys::kNotCustom;
const char *const kCanonDirName = keys::kCanonDir;
const char *const kQUILLONDirName = keys::kQuillonDir;
const char *const kPrnMediaInfoDirName = keys::kPrnMediaInfoDir;

::CMedInf *CMedInfCreateWithPath(const char *path)
{
    return guardValue<::CMedInf *>(nullptr, [&] {
        // release hands ownership to the caller, who gives the object back through CMedInfRelease.
        // A file that could not be loaded comes out as null.
        return reinterpret_cast<::CMedInf *>(quillon::CMedInf::CreateWithPath(path).release());
    });
}

void CMedInfRelease(::CMedInf *file)
{
    // The cast restores the type the object was created with, so its own destructor runs. Deleting
    // null does nothing.
    delete reinterpret_cast<quillon::CMedInf *>(file);
}

int CMedInfGetPrnInfo(const ::CMedInf *file, CMedInfPrnInfo *info)
{
    return guarded([&] {
        if (!file || !info)
            return 0;
        std::string model, firmware, mit, serial;
        // The result is ignored on purpose of the fill: fields that were not found stay empty and
        // become an empty name or 0, and the call still returns 1.
        object(file)->GetPrnInfo(model, firmware, mit, serial);
        copyText(info->modelName, model);
        info->firmwareVersion = decimal(firmware, keys::kFirm);
        info->mitValue = decimal(mit, keys::kMIT);
        info->serialNumber = static_cast<uint32_t>(std::strtol(trim(serial, keys::kSN).c_str(), nullptr, 10));
        return 1;
    });
}

int CMedInfGetPrnMediaFileInfo(const ::CMedInf *file, CMedInfMediaFileInfo *info)
{
    return guarded([&] {
        if (!file || !info)
            return 0;
        std::string count, format;
        object(file)->GetPrnMediaFileInfo(count, format);
        // This is the count as declared, not compared with the lines present as mediaCount does,
        // and only its low eight bits are kept.
        info->mediaCount = static_cast<uint8_t>(std::strtol(count.c_str(), nullptr, 10));
        info->formatVersion = decimal(format, keys::kFormat);
        return 1;
    });
}

int32_t CMedInfGetPrnMediaCount(const ::CMedInf *file)
{
    return guardValue<int32_t>(0, [&] { return file ? object(file)->mediaCount() : 0; });
}

int32_t CMedInfGetCustomMediaCount(const ::CMedInf *file)
{
    return guardValue<int32_t>(0, [&] { return file ? CustomMediaRecords(*object(file)).customCount() : 0; });
}

int32_t CMedInfGetCustomMediaValidCount(const ::CMedInf *file, const DEF_QLN_MEDIAID *mediaIDs, int32_t count)
{
    return guardValue<int32_t>(0, [&] {
        // Without a table every custom medium is of kind Ignore, so the count is 0.
        return file ? CustomMediaRecords(*object(file)).validCount(MediaIdTable{mediaIDs, count}) : 0;
    });
}

int CMedInfGetCustomMediaInfo(const ::CMedInf *file, CMedInfCustomMedia *records, uint32_t capacity)
{
    // The kind and the language bytes after the second are not written, so the caller should
    // initialize the records before this call.
    return writeCustomRecords(file, records, capacity,
                              [&](const CustomMediaRecords &custom) { custom.writeWithoutKind(records); });
}

int CMedInfGetCustomMediaInfoTbl(const ::CMedInf *file, const DEF_QLN_MEDIAID *mediaIDs, int32_t count,
                                 CMedInfCustomMedia *records, uint32_t capacity)
{
    return writeCustomRecords(file, records, capacity, [&](const CustomMediaRecords &custom) {
        // Unlike the variant without a table, this one resets each record first, so earlier
        // contents of the array do not matter.
        custom.writeTable(MediaIdTable{mediaIDs, count}, records);
    });
}

int CMedInfGetCustomMediaInfoAtIndex(const ::CMedInf *file, int32_t index, CMedInfCustomMedia *record)
{
    return guarded([&] {
        if (!file || !record)
            return 0;
        // Here index counts custom media only, from 1, while CMedInfGetPrnMediaInfoAtIndex counts
        // all media lines from 0. The returned 1 tells only that both arguments were given; an
        // index that matches nothing leaves the record as it was.
        CustomMediaRecords(*object(file)).writeAtIndex(index, *record);
        return 1;
    });
}

int CMedInfGetPrnMediaInfoAtIndex(const ::CMedInf *file, int32_t index, CMedInfPrnMediaInfo *record)
{
    return guarded([&] {
        if (!file || !record)
            return 0;
        std::string fields[6];
        // The bound is mediaCount, so lines beyond the declared count cannot be reached even when
        // the file holds them.
        if (index < 0 || index >= object(file)->mediaCount())
            return 0;
        object(file)->GetPrnCMediaInfo(index, fields);
        copyText(record->name, fields[1]);
        copyText(record->localizedName, fields[2]);
        copyText(record->language, fields[3]);
        return 1;
    });
}

int CMedInfWriteLog(const ::CMedInf *file, const CMedInfLogInfo *info)
{
    // Only info is required. A null file is a valid case: the log then gets the line saying that
    // the information file was not found.
    return guarded([&] { return info && MediaLog::write(file ? object(file) : nullptr, *info) ? 1 : 0; });
}

int CMedInfGetLogInfo(const char *path, CMedInfLogInfo *info)
{
    return guarded([&] { return path && info && MediaLog::read(path, *info) ? 1 : 0; });
}

int isBaseMedia(const DEF_QLN_MEDIAID *mediaIDs, int32_t count, uint16_t mediaNumber)
{
    // No guard is needed, as the lookup only compares numbers in the caller's array and throws
    // nothing.
    return MediaIdTable{mediaIDs, count}.contains(mediaNumber) ? 1 : 0;
}

int GetPrnMediaInfoDirPath(char *buffer)
{
    // This only composes the path; whether the folder exists is not checked.
    return guarded([&] { return copyPath(buffer, kFolderBuffer, UserLibrary::prnMediaInfoFolder()); });
}

int GetLogDirPath(char *buffer)
{
    // The logs live beside the information files.
    return GetPrnMediaInfoDirPath(buffer);
}

int GetExecutableFilePathUTF8(char *buffer, uint32_t size)
{
    return guarded([&] { return copyPath(buffer, size, UserLibrary::executablePath()); });
}

} // extern "C"
