// The exported vazo3 functions: thin wrappers over MediaDatabase and MediaDataBuilder that keep
// every exception inside the library.
#include "quillon/quillon.h"

#include "MediaDataBuilder.h"
#include "MediaDatabase.h"
#include "common/Bytes.h"
#include "common/ExportGuard.h"
#include "common/File.h"

#include <cstring>

using namespace quillon;
using namespace quillon::vazo3;

namespace {

// Builds a short-lived view for one call, so the exports keep no state between calls. What a
// filter changes is seen by later queries because it is written into the caller's buffer.
MediaDatabase database(const void *mediaData)
{
    return MediaDatabase(MediaData::trusted(mediaData));
}

// Gives callers a two-step protocol: a null buffer returns the needed size, and a second call with
// that capacity copies the data. For 5000 bytes, a capacity of 4999 returns 0 and copies nothing.
// The exports build the data anew on each call, so the size can differ between the two calls if
// the files change.
uint32_t copyMediaData(const std::optional<std::vector<uint8_t>> &data, void *buffer,
                       uint32_t capacity)
{
    if (!data || data->size() > UINT32_MAX)
        return 0;
    if (buffer) {
        if (capacity < data->size())
            return 0;
        std::memcpy(buffer, data->data(), data->size());
    }
    return static_cast<uint32_t>(data->size());
}

template<typename Out>
int putOut(std::optional<uint32_t> value, Out *out)
{
    // A missing value or a null output returns 0 and leaves the output as it was, so callers must
    // test the result before reading it.
    if (!value || !out)
        return 0;
    *out = static_cast<Out>(*value);
    return 1;
}

// The default (kind 0) or the whole (kind 1) member of a pair; 0 for another kind or a missing
// member.
uint16_t memberOfKind(const void *mediaData, uint16_t mediumNumber, uint16_t kind, uint16_t defaultMember,
                      uint16_t member)
{
    return guardValue<uint16_t>(0, [&] {
        // The returns spell out uint16_t because a lambda's return type is deduced, and a plain 0
        // would be an int that conflicts with the other return.
        if (kind > 1)
            return uint16_t(0);
        const uint16_t chosen = kind == 0 ? defaultMember : member;
        return static_cast<uint16_t>(database(mediaData).memberOf(mediumNumber, chosen).value_or(0));
    });
}

// Shared body of the 32-bit hint exports: it looks up the record by medium number, then reads one
// member of the slot chosen by the quality's print mode and resolution. The member number must be
// one of those that resolutionMemberWidth gives as 4 bytes wide, to match the output type.
int resolutionSlotHint(const void *mediaData, uint16_t number, const VAZO3_QUALITY *quality,
                       uint32_t *hint, uint16_t member)
{
    return guardValue(0, [&] {
        if (!quality || !hint)
            return 0;
        const auto record = database(mediaData).recordOf(number);
        return putOut(record ? record->resolutionMember(quality->printMode, quality->resolution, member)
                             : std::nullopt,
                      hint);
    });
}

// Shared body of the table exports for a medium. The quality pointer is passed on unchecked
// because PhotoGray has none, so deciding whether null is acceptable is left to
// MediaDatabase::table.
uint32_t mediumTable(const void *mediaData, uint16_t number, MediaDatabase::Table table,
                     const VAZO3_QUALITY *quality, void *out, uint32_t capacity)
{
    return guardValue(0u, [&] {
        return database(mediaData).table(number, table, quality, static_cast<uint8_t *>(out), capacity);
    });
}

uint32_t iccEntry(const void *mediaData, uint16_t number, const VAZO3_QUALITY *quality,
                  uint32_t *value, char *name, MediaDatabase::IccList list)
{
    return guardValue(0u, [&] {
        // Tested before the call because the quality and the value are passed on as references,
        // which cannot be formed from null pointers.
        if (!quality || !value || !name)
            return 0u;
        // A missing entry and an entry whose first value is 0 both return 0, so the result alone
        // cannot tell them apart.
        return database(mediaData).icc(number, *quality, list, *value, name).value_or(0);
    });
}

// The 36-byte header record from a 32-byte file header; record bytes between the fields keep
// their contents.
void fillHeaderRecord(const uint8_t *header, uint8_t *record)
{
    // Record offset, header offset, width.
    static constexpr uint8_t kFields[][3] = {{0, 0, 8},   {8, 8, 1},   {10, 9, 2},  {12, 11, 1},
                                             {14, 12, 2}, {16, 14, 1}, {18, 15, 8}, {27, 23, 2},
                                             {30, 25, 2}, {32, 27, 1}, {34, 28, 2}};
    // The header fields are packed back to back over bytes 0 to 29, while the record leaves gaps
    // between some of them. The 2-byte field at header offset 9, for example, lands at record
    // offset 10, and record byte 9 is not written.
    for (const auto &field : kFields)
        std::memcpy(record + field[0], header + field[1], field[2]);
}

} // namespace

extern "C" {

uint32_t vazo3GetMediaData(const char *cipPath, void *buffer, uint32_t capacity)
{
    return guardValue(0u, [&] {
        // An empty path is refused like a null one, before any med path is derived from it.
        if (!cipPath || !*cipPath)
            return 0u;
        return copyMediaData(MediaDataBuilder::build(cipPath, MediaDataBuilder::medPathFor(cipPath)),
                             buffer, capacity);
    });
}

uint32_t vazo3GetMediaDataEx(const char *cipPath, const char *medPath, void *buffer, uint32_t capacity)
{
    return guardValue(0u, [&] {
        // Only the cip path must be non-empty. An empty med path is passed on to the builder,
        // whereas a null one is refused.
        if (!cipPath || !medPath || !*cipPath)
            return 0u;
        return copyMediaData(MediaDataBuilder::build(cipPath, medPath), buffer, capacity);
    });
}

uint32_t vazo3_generateMedName(const char *cipPath, char *output, uint32_t capacity)
{
    return guardValue(0u, [&] {
        if (!cipPath || !*cipPath)
            return 0u;
        const std::string med = MediaDataBuilder::medPathFor(cipPath);
        // The strict comparison leaves room for the terminator: a 9-character name needs a
        // capacity of 10. When the name is empty or does not fit, the output is left untouched
        // rather than truncated.
        if (output && !med.empty() && med.size() < capacity)
            std::memcpy(output, med.c_str(), med.size() + 1);
        return static_cast<uint32_t>(std::strlen(cipPath) + 1);
    });
}

// Reads the header straight from the start of the media data, so the pointer must be to the
// beginning of that buffer.
int vazo3GetHeaderPart(const void *mediaData, uint8_t record[36])
{
    if (!mediaData || !record)
        return 0;
    // Clearing first gives the gap bytes that fillHeaderRecord skips a defined value of 0.
    std::memset(record, 0, 36);
    fillHeaderRecord(static_cast<const uint8_t *>(mediaData), record);
    return 1;
}

int vazo3GetHeaderPartDirect(const char *path, uint8_t record[36])
{
    return guardValue(0, [&] {
        if (!path || !record)
            return 0;
        const auto file = File::open(path);
        uint8_t header[kFileHeaderSize];
        if (!file || !file->readAt(0, header, sizeof header))
            return 0;
        // The record is filled before the signature is checked, so a readable file of another kind
        // returns 0 but still overwrites the record's fields. The gap bytes are not cleared here
        // and keep what the caller had in them.
        fillHeaderRecord(header, record);
        // The length test requires a zero byte right after the four letters; comparing the letters
        // alone would also accept a longer word that begins with them.
        return strnlen(reinterpret_cast<const char *>(header), 8) == 4 && std::memcmp(header, "clip", 4) == 0
            ? 1
            : 0;
    });
}

// Wraps the pointer as a control header directly, without going through MediaData, so the caller
// must pass the address of the control header itself. Null gives 0, the same as a block with a
// count of 0.
uint16_t vazo3Get_DataCount(const void *controlHeader, uint16_t block)
{
    return controlHeader ? ControlHeader(static_cast<const uint8_t *>(controlHeader)).count(block) : 0;
}

uint32_t vazo3Get_DataSize(const void *controlHeader, uint16_t block)
{
    return controlHeader ? ControlHeader(static_cast<const uint8_t *>(controlHeader)).size(block) : 0;
}

uint32_t vazo3Get_DataOffset(const void *controlHeader, uint16_t block, uint32_t base)
{
    if (!controlHeader)
        return 0;
    const auto offset = ControlHeader(static_cast<const uint8_t *>(controlHeader)).keptBlockOffset(block);
    // An absent offset and a sum above UINT32_MAX both give 0, so a caller does not receive a
    // truncated offset.
    return offset && base + *offset <= UINT32_MAX ? static_cast<uint32_t>(base + *offset) : 0;
}

uint32_t vazo3Get_UserDataSize(const void *userControlHeader)
{
    if (!userControlHeader)
        return 0;
    const uint64_t size = ControlHeader(static_cast<const uint8_t *>(userControlHeader)).keptUserBlockSize();
    // The size is computed in 64 bits; one that does not fit the return type is reported as 0
    // instead of being cut to its low 32 bits.
    return size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0;
}

uint32_t vazo3Get_UserMediaCount(const void *mediaData)
{
    return guardValue(0u, [&] { return MediaData::trusted(mediaData).userMediaCount(); });
}

uint32_t vazo3Get_TotalSizeOfUserMediaBlocks(const void *mediaData)
{
    return guardValue(0u, [&] {
        // An absent size becomes 0, so callers cannot tell it from a total of 0.
        return static_cast<uint32_t>(MediaData::trusted(mediaData).userBlocksSize().value_or(0));
    });
}

uint32_t vazo3Get_UserDataOffset(const void *mediaData, uint16_t mediumNumber)
{
    return guardValue(0u, [&] {
        return static_cast<uint32_t>(MediaData::trusted(mediaData).userBlockOffset(mediumNumber).value_or(0));
    });
}

const char *vazo3Get_CipPathFromMediaData(const void *mediaData)
{
    return guardValue<const char *>(nullptr, [&] { return MediaData::trusted(mediaData).cipPath(); });
}

const char *vazo3Get_MedPathFromMediaData(const void *mediaData)
{
    return guardValue<const char *>(nullptr, [&] { return MediaData::trusted(mediaData).medPath(); });
}

// Returns 0 for null, which looks the same as a stored zero; callers that care must test the
// pointer themselves.
uint16_t vazo3Get_16bitValue(const void *bytes)
{
    return bytes ? loadU16(static_cast<const uint8_t *>(bytes)) : 0;
}

uint32_t vazo3Get_32bitValue(const void *bytes)
{
    return bytes ? loadU32(static_cast<const uint8_t *>(bytes)) : 0;
}

// Reads one head member, or one medium string, of the item at a list position. The member's width
// selects which output is written, so a caller needs to supply only that one; the others are
// neither read nor changed.
int vazo3Get_MediumMember(const void *mediaData, uint16_t position, uint16_t member, uint8_t *out8,
                          uint16_t *out16, uint32_t *out32)
{
    return guardValue(0, [&] {
        const MediaDatabase db = database(mediaData);
        if (member == kMemberString) {
            // For a string member out16 is an input holding the string's index, and out8 must have
            // room for kStringSize bytes. An index outside 0 to 19 makes string return null, and
            // the call returns 0.
            const auto record = out8 && out16 ? db.record(position) : std::nullopt;
            const uint8_t *text = record ? record->string(*out16) : nullptr;
            if (!text)
                return 0;
            std::memcpy(out8, text, kStringSize);
            return 1;
        }
        const auto value = db.headMember(position, member);
        switch (MediumRecord::headMemberWidth(member)) {
        case 1:
            return putOut(value, out8);
        case 2:
            return putOut(value, out16);
        // Takes the 4-byte members, and also numbers with width 0, for which the result depends on
        // whether headMember gave a value.
        default:
            return putOut(value, out32);
        }
    });
}

int vazo3Put_MediumMember(void *mediaData, uint16_t position, uint16_t member, uint8_t value8,
                          uint16_t value16, uint32_t value32)
{
    return guardValue(0, [&] {
        const int width = MediumRecord::headMemberWidth(member);
        // Only the argument matching the member's width counts; the other two are ignored. Member
        // 2 takes value8, member 4 takes value16 and member 6 takes value32.
        const uint32_t value = width == 1 ? value8 : width == 2 ? value16 : value32;
        return database(mediaData).putHeadMember(position, member, value) ? 1 : 0;
    });
}

// List positions start at 1, so 0 is free to mean that no visible medium has this index.
uint16_t vazo3Convert_Index(const void *mediaData, uint16_t visibleIndex)
{
    return guardValue<uint16_t>(0, [&] {
        return database(mediaData).positionOfVisible(visibleIndex).value_or(0);
    });
}

int vazo3Get_OptimizeMember(const void *mediaData, uint16_t position, uint16_t member,
                            uint16_t *out16, uint32_t *out32)
{
    return guardValue(0, [&] {
        const auto record = database(mediaData).record(position);
        if (!record)
            return 0;
        const auto value = record->optimizeMember(member);
        // Member 12 goes to out16 and member 4 to out32. An unknown number takes the 32-bit branch
        // too, but optimizeMember has already returned nothing for it, so the result is 0 and no
        // output is written.
        return MediumRecord::optimizeMemberWidth(member) == 2 ? putOut(value, out16)
                                                             : putOut(value, out32);
    });
}

// The print mode and resolution are single bits, not sets, and both must be offered by the current
// optimize block. Member 20 is then returned through out16 and member 30 through out32; the
// pointer that is not used may be null.
int vazo3Get_ResolutionMember(const void *mediaData, uint16_t position, uint16_t printMode,
                              uint16_t resolution, uint16_t member, uint16_t *out16, uint32_t *out32)
{
    return guardValue(0, [&] {
        const auto record = database(mediaData).record(position);
        if (!record)
            return 0;
        const auto value = record->resolutionMember(printMode, resolution, member);
        return MediumRecord::resolutionMemberWidth(member) == 2 ? putOut(value, out16)
                                                               : putOut(value, out32);
    });
}

// One 16-bit output is enough because halftoneMemberWidth knows no other width than 2.
int vazo3Get_HalftoneMember(const void *mediaData, uint16_t position, const VAZO3_QUALITY *quality,
                            uint16_t member, uint16_t *out16)
{
    return guardValue(0, [&] {
        if (!quality)
            return 0;
        const auto record = database(mediaData).record(position);
        return putOut(record ? record->halftoneMember(quality->printMode, quality->resolution, member)
                             : std::nullopt,
                      out16);
    });
}

// Returns the whole set of resolution bits from the print-mode block, the same bits that
// resolutionSlot and halftoneRecord test. A 0 also stands for a bad position or a print mode that
// is not offered.
uint16_t vazo3Get_SupportedResolution(const void *mediaData, uint16_t position, uint16_t printMode)
{
    return guardValue<uint16_t>(0, [&] {
        const auto record = database(mediaData).record(position);
        const auto block = record ? record->printModeBlock(printMode) : std::nullopt;
        return block ? record->view().u16(*block + kResolutionBitsOffset) : uint16_t(0);
    });
}

uint16_t vazo3Get_SupportedHalftone(const void *mediaData, uint16_t position, uint16_t printMode,
                                    uint16_t resolution)
{
    return guardValue<uint16_t>(0, [&] {
        const auto record = database(mediaData).record(position);
        const auto half = record ? record->halftoneRecord(printMode, resolution) : std::nullopt;
        // Offset 4 lies below the first number halftoneMember accepts, which is 6, so this field
        // is read through the view instead.
        return half ? record->view().u16(*half + 4) : uint16_t(0);
    });
}

uint16_t vazo3MediumCount(const void *mediaData)
{
    return guardValue<uint16_t>(0, [&] { return database(mediaData).visibleCount(); });
}

// Goes through the list position because headMember does not take visible indexes: once media are
// hidden, the two numberings drift apart. If the first of three media is hidden, visible index 1
// is position 2.
int vazo3MediumID(const void *mediaData, uint16_t visibleIndex, uint16_t *mediumNumber)
{
    return guardValue(0, [&] {
        const MediaDatabase db = database(mediaData);
        const auto position = db.positionOfVisible(visibleIndex);
        return putOut(position ? db.headMember(*position, kMemberNumber) : std::nullopt, mediumNumber);
    });
}

int vazo3CpcaID(const void *mediaData, uint16_t mediumNumber, DEF_QLN_MEDIAID *id)
{
    // The null test must come first, since cpcaID takes the structure by reference.
    return guardValue(0, [&] { return id && database(mediaData).cpcaID(mediumNumber, *id) ? 1 : 0; });
}

int vazo3BaseMediumID(const void *mediaData, uint16_t mediumNumber, uint16_t *base)
{
    // Returning success apart from the value lets a caller tell a stored base of 0 from a medium
    // that was not found.
    return guardValue(0, [&] { return putOut(database(mediaData).memberOf(mediumNumber, kMemberBaseMedium), base); });
}

int vazo3MediumHint(const void *mediaData, uint16_t mediumNumber, uint32_t *hint)
{
    return guardValue(0, [&] { return putOut(database(mediaData).memberOf(mediumNumber, kMemberHint), hint); });
}

// Returns the value itself, so 0 stands both for a stored 0 and for a medium that was not found.
uint32_t vazo3GetInkSystem(const void *mediaData, uint16_t mediumNumber)
{
    return guardValue(0u, [&] { return database(mediaData).memberOf(mediumNumber, kMemberInkSystem).value_or(0); });
}

uint16_t vazo3DefaultGamma(const void *mediaData, uint16_t mediumNumber)
{
    return guardValue<uint16_t>(0, [&] {
        return static_cast<uint16_t>(database(mediaData).memberOf(mediumNumber, kMemberDefaultGamma).value_or(0));
    });
}

uint16_t vazo3PaperSource(const void *mediaData, uint16_t mediumNumber, uint16_t kind)
{
    return memberOfKind(mediaData, mediumNumber, kind, kMemberDefaultPaperSource, kMemberPaperSource);
}

uint16_t vazo3Finisher(const void *mediaData, uint16_t mediumNumber, uint16_t kind)
{
    return memberOfKind(mediaData, mediumNumber, kind, kMemberDefaultFinisher, kMemberFinisher);
}

uint16_t vazo3OptimizeMode(const void *mediaData, uint16_t mediumNumber, uint16_t kind, uint32_t *modes)
{
    return guardValue<uint16_t>(0, [&] {
        if (!modes)
            return uint16_t(0);
        *modes = 0;
        // The output has been zeroed by now, so an unknown kind or an unknown medium leaves 0
        // there and not an old value. Only a null output pointer returns earlier.
        if (kind > 1)
            return uint16_t(0);
        const MediaDatabase db = database(mediaData);
        const auto position = db.find(mediumNumber);
        if (!position)
            return uint16_t(0);
        *modes = *db.headMember(*position, kind == 0 ? kMemberDefaultOptimizeModes : kMemberOptimizeModes);
        // The count is the same for both kinds; kind affects only which mode member is written to
        // the output. Both dereferences rely on find having given a position whose head holds
        // these members.
        return static_cast<uint16_t>(*db.headMember(*position, kMemberOptimizeCount));
    });
}

int vazo3OptimizeModeDefParam(const void *mediaData, uint16_t mediumNumber, uint32_t optimizeMode,
                              uint16_t *param1, uint16_t *param2, uint16_t *param3)
{
    return guardValue(0, [&] {
        if (!param1 || !param2 || !param3)
            return 0;
        const auto record = database(mediaData).recordOf(mediumNumber);
        // Searches by identifier among all of the medium's blocks, so the parameters of a mode can
        // be read without making it the current one.
        const auto block = record ? record->optimizeBlockWithId(optimizeMode) : std::nullopt;
        // The outputs are written only after this test, so on failure all three keep their earlier
        // contents.
        if (!block)
            return 0;
        *param1 = record->view().u16(*block + kOptimizeDefParams);
        *param2 = record->view().u16(*block + kOptimizeDefParams + 2);
        *param3 = record->view().u16(*block + kOptimizeDefParams + 4);
        return 1;
    });
}

uint16_t vazo3SupportedPrintMethod(const void *mediaData, uint16_t mediumNumber)
{
    return guardValue<uint16_t>(0, [&] {
        const auto record = database(mediaData).recordOf(mediumNumber);
        // These are the print-mode bits of the current optimize block, the same ones
        // printModeBlock checks. A bit returned here is therefore one the resolution and halftone
        // queries can look up.
        return static_cast<uint16_t>(record ? record->optimizeMember(kOptimizePrintModes).value_or(0) : 0);
    });
}

int vazo3OptimizeModeHint(const void *mediaData, uint16_t mediumNumber, uint32_t *hint)
{
    return guardValue(0, [&] {
        const auto record = database(mediaData).recordOf(mediumNumber);
        return putOut(record ? record->optimizeMember(kOptimizeHint) : std::nullopt, hint);
    });
}

uint16_t vazo3SupportedResolution(const void *mediaData, uint16_t mediumNumber, uint16_t printMode)
{
    return guardValue<uint16_t>(0, [&] {
        const MediaDatabase db = database(mediaData);
        const auto position = db.find(mediumNumber);
        // Converts the medium number to a list position and reuses the position-based export. That
        // call makes its own view of the same buffer, so the position means the same thing there.
        return position ? vazo3Get_SupportedResolution(mediaData, *position, printMode) : uint16_t(0);
    });
}

uint16_t vazo3SupportedHalfTone(const void *mediaData, uint16_t mediumNumber, uint16_t printMode,
                                uint16_t resolution)
{
    return guardValue<uint16_t>(0, [&] {
        const auto position = database(mediaData).find(mediumNumber);
        return position ? vazo3Get_SupportedHalftone(mediaData, *position, printMode, resolution)
                        : uint16_t(0);
    });
}

// Copies six consecutive 16-bit members of the resolution slot, numbers 8 to 18. The array is
// filled only when the slot exists, and it must have room for six values.
int vazo3SupportedResoParam(const void *mediaData, uint16_t mediumNumber, uint16_t printMode,
                            uint16_t resolution, uint16_t params[6])
{
    return guardValue(0, [&] {
        if (!params)
            return 0;
        const auto record = database(mediaData).recordOf(mediumNumber);
        const auto slot = record ? record->resolutionSlot(printMode, resolution) : std::nullopt;
        if (!slot)
            return 0;
        for (int i = 0; i < 6; ++i)
            params[i] = record->view().u16(*slot + 8 + 2 * i);
        return 1;
    });
}

int vazo3ResolutionHint(const void *mediaData, uint16_t mediumNumber, uint16_t printMode,
                        uint16_t resolution, uint16_t *hint)
{
    return guardValue(0, [&] {
        const auto record = database(mediaData).recordOf(mediumNumber);
        // Member 20 is 16-bit, which is why this hint has a narrower output than the ones served
        // by resolutionSlotHint.
        return putOut(record ? record->resolutionMember(printMode, resolution, 20) : std::nullopt, hint);
    });
}

uint16_t vazo3DataCompression(const void *mediaData, uint16_t mediumNumber, uint16_t printMode,
                              uint16_t resolution)
{
    return guardValue<uint16_t>(0, [&] {
        const auto record = database(mediaData).recordOf(mediumNumber);
        // Member 22 follows the hint in the same slot. A missing slot is reported as 0, just like
        // a stored 0.
        return static_cast<uint16_t>(
            record ? record->resolutionMember(printMode, resolution, 22).value_or(0) : 0);
    });
}

uint16_t vazo3CSC2ColorNum(const void *mediaData, uint16_t mediumNumber, uint16_t kind,
                           const VAZO3_QUALITY *quality)
{
    return guardValue<uint16_t>(0, [&] {
        // Unlike the paper source and finisher queries, kind counts from 1 here, so 0 is refused.
        // Kind 1 reads halftone member 16 and kind 2 reads member 18.
        if (!quality || (kind != 1 && kind != 2))
            return uint16_t(0);
        const auto record = database(mediaData).recordOf(mediumNumber);
        const uint16_t member = kind == 1 ? 16 : 18;
        return static_cast<uint16_t>(
            record ? record->halftoneMember(quality->printMode, quality->resolution, member).value_or(0) : 0);
    });
}

uint32_t vazo3MediumString(const void *mediaData, uint16_t mediumNumber, const char *language, char out[64])
{
    return guardValue(0u, [&] {
        if (!language || !out)
            return 0u;
        // The second character is read only when the first is not the terminator, so an empty
        // string is not read past its end. A one-letter string gives that letter followed by a
        // zero byte.
        const char code[2] = {language[0], language[0] ? language[1] : '\0'};
        // The result has two special values: 0 when the lookup fails, and kNoLanguage, passed
        // through unchanged, when the database lacks the language. Callers must test for the
        // latter before using the result as a length.
        return database(mediaData).mediumString(mediumNumber, code, reinterpret_cast<uint8_t *>(out)).value_or(0);
    });
}

// This and the six functions after it differ only in the slot member they read, 30 to 54 in steps
// of four. Each of those is a 32-bit member, as resolutionSlotHint needs.
int vazo3PreprocHint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 30); }
int vazo3CSC1Hint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 34); }
int vazo3CSC2Hint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 38); }
int vazo3PostprocHint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 42); }
int vazo3HalftoneHint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 46); }
int vazo3ICCHint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 50); }
int vazo3MonoHint(const void *d, uint16_t n, const VAZO3_QUALITY *q, uint32_t *h) { return resolutionSlotHint(d, n, q, h, 54); }

uint16_t vazo3DBOptimizeMode(const void *mediaData, uint32_t *modes)
{
    return guardValue<uint16_t>(0, [&] {
        // The modes are handed over by reference, so a null output has to be caught before the
        // call.
        return mediaData && modes ? database(mediaData).optimizeModes(*modes) : uint16_t(0);
    });
}

uint16_t vazo3SupportedInkSystem(const void *mediaData, uint32_t inkSystems[20])
{
    return guardValue<uint16_t>(0, [&] {
        const std::vector<uint32_t> systems = database(mediaData).inkSystems();
        // A null array asks for the count alone. The copy has no limit of its own: it relies on
        // inkSystems returning no more than the 20 entries that the array holds.
        if (inkSystems)
            std::copy(systems.begin(), systems.end(), inkSystems);
        return static_cast<uint16_t>(systems.size());
    });
}

// Takes a writable pointer because the filter changes hide flags inside the buffer. Visible
// indexes and counts obtained earlier may no longer match afterwards, so callers should fetch them
// again; list positions are not affected by hiding.
uint16_t vazo3FilterMediumHint(void *mediaData, uint32_t mask, uint16_t mode)
{
    return guardValue<uint16_t>(0, [&] { return database(mediaData).filterMediumHint(mask, mode); });
}

uint16_t vazo3FilterInkSystem(void *mediaData, uint32_t inkSystem, uint16_t mode)
{
    return guardValue<uint16_t>(0, [&] { return database(mediaData).filterInkSystem(inkSystem, mode); });
}

uint16_t vazo3DBFilterOptimizeMode(void *mediaData, uint32_t mask)
{
    return guardValue<uint16_t>(0, [&] { return database(mediaData).filterOptimizeModes(mask); });
}

// Applies the mask to a single medium, named by number. Because numbers are resolved among visible
// media, one that an earlier filter has hidden is not found.
int vazo3FilterOptimizeMode(void *mediaData, uint16_t mediumNumber, uint32_t mask)
{
    return guardValue(0, [&] { return database(mediaData).filterOptimizeMode(mediumNumber, mask) ? 1 : 0; });
}

uint32_t vazo3InputGamma(const void *mediaData, void *out, uint32_t capacity)
{
    return guardValue(0u, [&] {
        return database(mediaData).inputGamma(static_cast<uint8_t *>(out), capacity);
    });
}

// Written out by hand because it has no quality parameter; it passes null in that place, which the
// macro below cannot do.
uint32_t vazo3PhotoGray(const void *mediaData, uint16_t mediumNumber, void *out, uint32_t capacity)
{
    return mediumTable(mediaData, mediumNumber, MediaDatabase::Table::PhotoGray, nullptr, out, capacity);
}

// Defines one table export per use. The second argument is pasted in as an enumerator of
// MediaDatabase::Table, so the line with vazo3EDTable and ED defines a function that passes
// Table::ED to mediumTable. Both names must match exactly, as nothing else links an export to its
// table.
#define QLN_VAZO3_TABLE(function, table)                                                          \
    uint32_t function(const void *mediaData, uint16_t mediumNumber, const VAZO3_QUALITY *quality, \
                      void *out, uint32_t capacity)                                               \
    {                                                                                             \
        return mediumTable(mediaData, mediumNumber, MediaDatabase::Table::table, quality, out,    \
                           capacity);                                                             \
    }

// Supporting another table takes a new enumerator, its handling in MediaDatabase::table and one
// more line here.
QLN_VAZO3_TABLE(vazo3TableHS, HS)
QLN_VAZO3_TABLE(vazo3ResolutionConv, ResolutionConv)
QLN_VAZO3_TABLE(vazo3EDTable, ED)
QLN_VAZO3_TABLE(vazo3DitherParam, Dither)
QLN_VAZO3_TABLE(vazo3TableCSC1, CSC1)
QLN_VAZO3_TABLE(vazo3TableCSC2, CSC2)
QLN_VAZO3_TABLE(vazo3TableOutputGamma, OutputGamma)
QLN_VAZO3_TABLE(vazo3TableIndexData, IndexData)
QLN_VAZO3_TABLE(vazo3TableHeadRank, HeadRank)

uint32_t vazo3InputICC(const void *mediaData, uint16_t mediumNumber, const VAZO3_QUALITY *quality,
                       uint32_t *value, char name[65])
{
    // The input and output exports share iccEntry and differ only in the list searched. The name
    // buffer must hold 65 bytes: up to 64 characters and the terminator.
    return iccEntry(mediaData, mediumNumber, quality, value, name, MediaDatabase::IccList::Input);
}

uint32_t vazo3OutputICC(const void *mediaData, uint16_t mediumNumber, const VAZO3_QUALITY *quality,
                        uint32_t *value, char name[65])
{
    return iccEntry(mediaData, mediumNumber, quality, value, name, MediaDatabase::IccList::Output);
}

// Takes no medium number because the flag belongs to the database as a whole. The separate result
// tells a flag of 0 from a missing one.
int vazo3ImageprocFlag(const void *mediaData, uint32_t *flag)
{
    return guardValue(0, [&] { return putOut(database(mediaData).imageprocFlag(), flag); });
}

} // extern "C"
