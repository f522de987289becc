#pragma once

#include "CMedInf.h"

#include "quillon/quillon.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quillon {

// The media IDs of a media database's visible media; only each record's media number is read.
struct MediaIdTable
{
    const DEF_QLN_MEDIAID *ids = nullptr;
    int32_t count = 0;

    // Whether some record has the media number (never for an absent or empty table).
    bool contains(uint16_t mediaNumber) const;
};

// The custom media of an information file and how each relates to a media database.
//
// A media line is a custom medium when its media ID, read as hexadecimal and taken as an unsigned
// 32-bit number, lies in 0xFF00 to 0xFFFD. Its kind is 0 ("Base") when the media ID table holds
// its base medium number, else 1 ("Alternative") when it holds its alternative number, else 2
// ("Ignore"). Names longer than their 64-byte field are cut to fit.
class CustomMediaRecords
{
public:
    enum Kind : uint32_t { Base = 0, Alternative = 1, Ignore = 2 };

    explicit CustomMediaRecords(const CMedInf &file) : _file(file) {}

    static bool isCustom(const std::string &mediaIdField);
    static uint32_t kindOf(const std::string &baseField, const std::string &alternativeField, const MediaIdTable &table);
    // "Base", "Alternative", "Ignore", or "(Not Custom)" for a media line that is not custom.
    static const char *classification(const std::string (&fields)[6], const MediaIdTable &table);

    // Calls visit with the fields of each media line, up to the media count, in file order.
    void forEachMediaLine(const std::function<void(const std::string (&fields)[6])> &visit) const;

    int32_t customCount() const;
    int32_t validCount(const MediaIdTable &table) const;
    // One complete record per custom medium, kind included, into records[0 .. customCount()).
    void writeTable(const MediaIdTable &table, CMedInfCustomMedia *records) const;
    // The same without the kind, and only the language code's first two characters.
    void writeWithoutKind(CMedInfCustomMedia *records) const;
    // The index-th custom medium (from 1) without its kind; false when there is none.
    bool writeAtIndex(int32_t index, CMedInfCustomMedia &record) const;

private:
    const CMedInf &_file;
};

} // namespace quillon
