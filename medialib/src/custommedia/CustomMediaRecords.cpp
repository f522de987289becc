/*
 * Picks the custom media out of an information file and turns them into fixed-size records.
 * Counting, writing and lookup by index all pass through forEachMediaLine and test with isCustom,
 * so they agree on which lines count and in what order. Only a reference to the file is held, so
 * the file must outlive the object.
 */
#include "CustomMediaRecords.h"

#include "CustomMediaKeys.h"

#include <cstdlib>
#include <cstring>

namespace quillon {

namespace {

constexpr uint32_t kFirstCustomId = 0xFF00;
constexpr uint32_t kLastCustomId = 0xFFFD;

uint32_t hexadecimal(const std::string &field)
{
    // An empty field or one without leading hexadecimal digits gives 0; a "0x" prefix is accepted.
    return static_cast<uint32_t>(std::strtoul(field.c_str(), nullptr, 16));
}

// Copies text into a zero-terminated field of width bytes, cut to width - 1 bytes.
template<size_t N>
void copyField(char (&field)[N], const std::string &text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Media ID, names, language code and medium numbers of a custom medium; the kind stays.
void fillRecord(CMedInfCustomMedia &record, const std::string (&fields)[6])
{
    // The cut to 16 bits loses nothing here, since callers pass only lines that isCustom accepted.
    record.mediaID = static_cast<uint16_t>(hexadecimal(fields[0]));
    copyField(record.name, fields[1]);
    copyField(record.localizedName, fields[2]);
    copyField(record.language, fields[3]);
    record.baseNumber = static_cast<uint16_t>(hexadecimal(fields[4]));
    record.alternativeNumber = static_cast<uint16_t>(hexadecimal(fields[5]));
}

} // namespace

bool MediaIdTable::contains(uint16_t mediaNumber) const
{
    // A null table or a count of 0 or less ends the loop before any record is read.
    for (int32_t i = 0; ids && i < count; ++i) {
        if (ids[i].cpcaTypeEx == mediaNumber)
            return true;
    }
    return false;
}

bool CustomMediaRecords::isCustom(const std::string &mediaIdField)
{
    const uint32_t id = hexadecimal(mediaIdField);
    // The test comes before any cut to 16 bits: "1FF00" is rejected, although its low 16 bits,
    // FF00, lie in the range.
    return id >= kFirstCustomId && id <= kLastCustomId;
}

uint32_t CustomMediaRecords::kindOf(const std::string &baseField, const std::string &alternativeField,
                                    const MediaIdTable &table)
{
    // The base number is looked up first, so a medium with both numbers in the table is Base.
    if (table.contains(static_cast<uint16_t>(hexadecimal(baseField))))
        return Base;
    if (table.contains(static_cast<uint16_t>(hexadecimal(alternativeField))))
        return Alternative;
    return Ignore;
}

const char *CustomMediaRecords::classification(const std::string (&fields)[6], const MediaIdTable &table)
{
    if (!isCustom(fields[0]))
        return keys::kNotCustom;
    switch (kindOf(fields[4], fields[5], table)) {
    case Base: return keys::kBase;
    case Alternative: return keys::kAlternative;
    default: return keys::kIgnore;
    }
}

void CustomMediaRecords::forEachMediaLine(const std::function<void(const std::string (&fields)[6])> &visit) const
{
    const int32_t count = _file.mediaCount();
    for (int32_t i = 0; i < count; ++i) {
        // A line with fewer fields counts like any other; its missing fields are empty.
        std::string fields[6];
        // The array is new for each line because GetPrnCMediaInfo leaves missing fields untouched;
        // a shared one would show values of the line before.
        _file.GetPrnCMediaInfo(i, fields);
        visit(fields);
    }
}

int32_t CustomMediaRecords::customCount() const
{
    int32_t count = 0;
    forEachMediaLine([&](const std::string (&fields)[6]) { count += isCustom(fields[0]); });
    return count;
}

int32_t CustomMediaRecords::validCount(const MediaIdTable &table) const
{
    int32_t count = 0;
    forEachMediaLine([&](const std::string (&fields)[6]) {
        count += isCustom(fields[0]) && kindOf(fields[4], fields[5], table) != Ignore;
    });
    return count;
}

void CustomMediaRecords::writeTable(const MediaIdTable &table, CMedInfCustomMedia *records) const
{
    forEachMediaLine([&](const std::string (&fields)[6]) {
        if (!isCustom(fields[0]))
            return;
        // The pointer moves on for custom lines only, so the records lie without gaps. The array
        // must hold customCount() of them.
        CMedInfCustomMedia &record = *records++;
        // Clearing first leaves zeros behind each copied text, which copyField alone would not do.
        record = CMedInfCustomMedia{};
        fillRecord(record, fields);
        record.kind = kindOf(fields[4], fields[5], table);
    });
}

void CustomMediaRecords::writeWithoutKind(CMedInfCustomMedia *records) const
{
    forEachMediaLine([&](const std::string (&fields)[6]) {
        if (!isCustom(fields[0]))
            return;
        CMedInfCustomMedia &record = *records++;
        char language[sizeof record.language];
        // Saved now because fillRecord overwrites the language field, terminator included.
        std::memcpy(language, record.language, sizeof language);
        fillRecord(record, fields);
        // Only the code's two characters change; the rest of its field stays as it was.
        std::memcpy(record.language + 2, language + 2, sizeof language - 2);
        // For "e" the second byte becomes 0. For "ja" both bytes are set and the third is the
        // caller's own, so it must already be 0 for the field to read as a string.
        if (fields[3].size() < 2)
            std::memset(record.language + fields[3].size(), 0, 2 - fields[3].size());
    });
}

bool CustomMediaRecords::writeAtIndex(int32_t index, CMedInfCustomMedia &record) const
{
    int32_t seen = 0;
    bool found = false;
    forEachMediaLine([&](const std::string (&fields)[6]) {
        // seen grows only for custom lines, and the order of the tests matters for that. With
        // custom, other, custom, index 2 picks the third line; 0 or less never matches. The walk
        // cannot be stopped, so found skips the rest.
        if (found || !isCustom(fields[0]) || ++seen != index)
            return;
        fillRecord(record, fields);
        found = true;
    });
    return found;
}

} // namespace quillon
