// The exported media-database queries: media list, names, paper sources, finishers, print
// qualities, resolutions and optimize modes. Each masks what the media database says with what
// the model's capabilities allow.
#include "quillon/quillon.h"

#include "MediumContext.h"
#include "TextConverter.h"
#include "common/ExportGuard.h"
#include "frame/CustomMediaTable.h"
#include "frame/LibraryState.h"
#include "vazo3/Vazo3Layout.h"

#include <cstring>
#include <string>
#include <vector>

using namespace quillon;
using namespace quillon::vazo3;

namespace {

// These numbers go to readCapability, and each value that comes back is used as a set of bits: a
// mask over what the database offers, a set of accepted codes, or single flags.
constexpr uint16_t kCommandBitsCapability = 41;
constexpr uint32_t kUniqueMediaTypeBit = 0x80;
constexpr uint16_t kModelOptimizeModesCapability = 512;
constexpr uint16_t kDatabaseOptimizeModesCapability = 513;
constexpr uint16_t kMediaOptionCapability = 515;
constexpr uint16_t kResolutionOptionCapability = 516;
constexpr uint16_t kFinisherCapability = 518;
constexpr uint16_t kOptimizeOptionCapability = 519;
constexpr uint16_t kInputResolutionCapability = 529;
constexpr uint16_t kSecondCodeCapability = 530;
constexpr uint16_t kResolutionFlagsCapability = 531;

constexpr uint32_t kAllFinishers = 15;
// Takes print mode 4 away in QLN_SupportedPrintQuality, but only while bit 2 of capability 531 is
// set as well.
constexpr uint32_t kOptimizeHintNoMode4 = 0x10000;
constexpr uint16_t kResolutionHintMember = 20;
// Byte offset from a resolution slot to three consecutive 16-bit values, so they are read at
// offsets 8, 10 and 12.
constexpr uint16_t kResoParamMember = 8;

bool validPrintMode(uint16_t mode)
{
    // printModeIndex answers with a negative number for a mode it does not know, so index 0 counts
    // as valid.
    return printModeIndex(mode) >= 0;
}

bool validResolution(uint16_t resolution)
{
    return resolutionIndex(resolution) >= 0;
}

// A capability that several resolution queries read: only a failed read fails them; an absent
// capability reads as 0.
bool lenientCapability(const DEF_QLN_HANDLE *handle, uint16_t capability, uint32_t &value)
{
    // Any status other than QLN_ERROR passes, with the 0 that readCapability stores before its
    // call standing in when nothing was written. allowedBits is stricter and accepts QLN_OK alone.
    return readCapability(handle, capability, value) != QLN_ERROR;
}

// Copies a text and its terminator into a buffer of a capacity, cut to capacity - 1 bytes when
// it does not fit; nothing for a capacity of 0.
void copyText(const std::string_view text, char *buffer, uint32_t capacity)
{
    if (!buffer || capacity == 0)
        return;
    // One byte is kept back for the terminator: a 10-byte text and a capacity of 8 give 7 bytes
    // plus the zero. The subtraction cannot wrap because capacity 0 has already returned.
    const size_t n = std::min<size_t>(text.size(), capacity - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Hands out the bits of a medium's value that a capability allows. A missing value or a failed
// capability read fails the query and leaves the output alone.
template<typename Bits>
QLN_Status allowedBits(const DEF_QLN_HANDLE *handle, uint16_t capability, std::optional<uint32_t> value, Bits *out)
{
    uint32_t allowed = 0;
    // A missing value is tested first, so the capability is not read for it. Callers that treat an
    // absent member as "nothing offered" pass value_or(0) instead of the bare optional. For
    // example, value 13 under the mask 5 hands out 5.
    if (!value || readCapability(handle, capability, allowed) != QLN_OK)
        return QLN_ERROR;
    *out = static_cast<Bits>(*value & allowed);
    return QLN_OK;
}

} // namespace

extern "C" {

// Counts the visible database media plus the valid custom media, which is the same sequence that
// QLN_MediaID numbers from 1.
QLN_Status QLN_MediaCount(const DEF_QLN_HANDLE *handle, uint16_t database, uint16_t *count)
{
    return guardStatus([&] {
        if (!handle || !count)
            return QLN_ERR_NULL_ARGUMENT;
        const auto lookup = MediaLookup::open(handle, database);
        if (!lookup)
            return QLN_ERR_OUT_OF_RANGE;
        // Added in 64 bits so that the sum cannot wrap before it is compared with the 16-bit limit
        // below.
        const uint64_t total = uint64_t(lookup->database().visibleCount())
            + CustomMediaTable(lookup->block().section(QLN_SECTION_CUSTOM_MEDIA)).validCount();
        // A total above 65535 does not fit the output, so the query fails and leaves count
        // untouched.
        if (total > UINT16_MAX)
            return QLN_ERROR;
        *count = static_cast<uint16_t>(total);
        return QLN_OK;
    });
}

// Indexes start at 1 and run through the visible database media first, then on into the valid
// custom media. The record is built locally and copied out at the end, so a failure leaves id
// unchanged.
QLN_Status QLN_MediaID(const DEF_QLN_HANDLE *handle, uint16_t database, uint16_t index, DEF_QLN_MEDIAID *id)
{
    return guardStatus([&] {
        if (!handle || !id)
            return QLN_ERR_NULL_ARGUMENT;
        const auto lookup = MediaLookup::open(handle, database);
        // Index 0 is refused here as out of range, while a high index that yields no custom record
        // ends in QLN_ERROR further down.
        if (!lookup || index < 1)
            return QLN_ERR_OUT_OF_RANGE;
        const MediaDatabase &media = lookup->database();
        const uint16_t visible = media.visibleCount();
        DEF_QLN_MEDIAID record{};
        if (index <= visible) {
            const auto position = media.positionOfVisible(index);
            // Goes from the visible index to a position, from there to the medium's number, and
            // from the number to its ID. A miss at either of the first two steps leaves number
            // empty, and cpcaID is then not called.
            const auto number = position ? media.headMember(*position, kMemberNumber) : std::nullopt;
            if (!number || !media.cpcaID(static_cast<uint16_t>(*number), record))
                return QLN_ERROR;
        } else {
            // Custom records are counted from 1 again: with 10 visible media, index 12 asks for
            // custom record 2.
            const auto custom =
                CustomMediaTable(lookup->block().section(QLN_SECTION_CUSTOM_MEDIA)).validRecord(index - visible);
            if (!custom)
                return QLN_ERROR;
            record.cpcaType = QLN_CUSTOM_MEDIA_TYPE;
            record.cpcaTypeEx = custom->id;
        }
        uint32_t commandBits = 0;
        if (readCapability(handle, kCommandBitsCapability, commandBits) != QLN_OK)
            return QLN_ERROR;
        // Wipes whatever cpcaID may have put here, so the unique bytes depend on the capability
        // bit alone, for database and custom media alike.
        std::memset(record.cpcaTypeUnique, 0, sizeof record.cpcaTypeUnique);
        // The low 16 bits of cpcaTypeEx go into the last two bytes used, high byte first: 0x1234
        // becomes 0x12 in byte 14 and 0x34 in byte 15.
        if (commandBits & kUniqueMediaTypeBit) {
            record.cpcaTypeUnique[14] = static_cast<uint8_t>(record.cpcaTypeEx >> 8);
            record.cpcaTypeUnique[15] = static_cast<uint8_t>(record.cpcaTypeEx);
        }
        *id = record;
        return QLN_OK;
    });
}

// length is the buffer's capacity on entry and the full size of the text with its terminator on
// return, even when the text was cut. A null buffer or a capacity of 0 therefore just asks for the
// size needed.
QLN_Status QLN_MediaString(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                           const char *language, char *buffer, uint32_t *length)
{
    return guardStatus([&] {
        if (!handle || !id || !language || !length)
            return QLN_ERR_NULL_ARGUMENT;
        // Saved now because the same variable is overwritten with the result.
        const uint32_t capacity = *length;
        // The second character is read only if the first is not the terminator, so an empty
        // language string is not read past its end.
        const char code[2] = {language[0], language[0] ? language[1] : '\0'};
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            if (id->cpcaType == QLN_CUSTOM_MEDIA_TYPE) {
                // Custom-media names are stored as the user typed them and handed out unconverted.
                const auto record =
                    CustomMediaTable(HandleBlock(handle).section(QLN_SECTION_CUSTOM_MEDIA)).find(id->cpcaTypeEx);
                if (!record)
                    return QLN_ERR_NO_MEDIUM;
                // code carries no terminator when both letters are present, hence the bound of 2.
                // A one-letter code gives a view of length 1.
                const std::string_view wanted(code, strnlen(code, 2));
                // The localized name is used only when its language equals the requested code
                // exactly; every other request gets the plain name, so a custom medium never
                // answers QLN_ERR_NO_LANGUAGE.
                const std::string_view name = record->language == wanted ? record->localizedName : record->name;
                copyText(name, buffer, capacity);
                *length = static_cast<uint32_t>(name.size() + 1);
                return QLN_OK;
            }

            uint8_t text[kStringSize];
            const auto result = context.database().mediumString(context.number(), code, text);
            if (!result)
                return QLN_ERROR;
            // This marker has to be ruled out before the result is used as a byte count for the
            // conversion.
            if (*result == MediaDatabase::kNoLanguage)
                return QLN_ERR_NO_LANGUAGE;
            // An empty string reports length 0 rather than 1 and leaves the buffer alone.
            if (*result == 0) {
                *length = 0;
                return QLN_OK;
            }
            // The code page is chosen from the full language string, not from the two-letter code
            // used for the lookup.
            const auto utf8 = TextConverter::toUtf8(
                std::string_view(reinterpret_cast<const char *>(text), *result), TextConverter::codePageFor(language));
            if (!utf8) {
                *length = 0;
                return QLN_ERR_OPEN;
            }
            // With 12 bytes of UTF-8 and a capacity of 8, the buffer gets 7 bytes and a zero,
            // while length comes back as 13. A caller sees the cut by comparing length with its
            // capacity.
            copyText(*utf8, buffer, capacity);
            *length = static_cast<uint32_t>(utf8->size() + 1);
            return QLN_OK;
        });
    });
}

QLN_Status QLN_MediaOption(DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id, uint32_t *options)
{
    return guardStatus([&] {
        if (!handle || !id || !options)
            return QLN_ERR_NULL_ARGUMENT;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            // Runs before the hint member is read, so any change the filter makes to that member
            // shows in the options. Keep the two lines in this order.
            context.database().filterMediumHint(kHiddenMediumHint, 1);
            return allowedBits(handle, kMediaOptionCapability, context.member(kMemberHint), options);
        });
    });
}

QLN_Status QLN_MediaMargin(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id, uint32_t *flag)
{
    return guardStatus([&] {
        if (!handle || !id || !flag)
            return QLN_ERR_NULL_ARGUMENT;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            // Media that can be fed from paper source 16 have a margin of their own.
            const uint32_t sources = context.member(kMemberPaperSource).value_or(0);
            *flag = (sources & 16) ? 1 : 0;
            return QLN_OK;
        });
    });
}

QLN_Status QLN_PaperSource(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                           uint16_t selector, uint16_t *sources)
{
    return guardStatus([&] {
        if (!handle || !id || !sources)
            return QLN_ERR_NULL_ARGUMENT;
        // Selector 0 asks for the default sources and 1 for all that the medium supports. The
        // check comes before the medium is resolved, so a bad selector wins over an unknown media
        // ID.
        if (selector > 1)
            return QLN_ERR_OUT_OF_RANGE;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            // A medium without the member offers no source.
            const uint16_t member = selector == 0 ? kMemberDefaultPaperSource : kMemberPaperSource;
            return allowedBits(handle, kPaperSourceCapability, context.member(member).value_or(0), sources);
        });
    });
}

QLN_Status QLN_Finisher(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                        uint16_t selector, uint16_t *finishers)
{
    return guardStatus([&] {
        if (!handle || !id || !finishers)
            return QLN_ERR_NULL_ARGUMENT;
        if (selector > 1)
            return QLN_ERR_OUT_OF_RANGE;
        // The full set is a constant, so this answer comes without opening the database or
        // checking the media ID; only selector 0 can report a missing medium.
        if (selector == 1) {
            *finishers = kAllFinishers;
            return QLN_OK;
        }
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            return allowedBits(handle, kFinisherCapability, context.member(kMemberDefaultFinisher).value_or(0),
                               finishers);
        });
    });
}

QLN_Status QLN_ResolutionOption(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                                const QLN_QUALITY *quality, uint16_t *options)
{
    return guardStatus([&] {
        if (!handle || !id || !quality || !options)
            return QLN_ERR_NULL_ARGUMENT;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            const auto record = context.record();
            // Left empty when the record or the member is missing, which allowedBits turns into
            // QLN_ERROR instead of an empty option set.
            const auto hint =
                record ? record->resolutionMember(quality->printMode, quality->resolution, kResolutionHintMember)
                       : std::nullopt;
            return allowedBits(handle, kResolutionOptionCapability, hint, options);
        });
    });
}

// Yields three values from the resolution's slot and, as the fourth, a halftone member for the
// same print mode and resolution. params is written only after every check has passed, so a
// failure leaves it unchanged.
QLN_Status QLN_SupportedResoParam(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                                  const QLN_QUALITY *quality, uint16_t params[4])
{
    return guardStatus([&] {
        if (!handle || !id || !quality || !params)
            return QLN_ERR_NULL_ARGUMENT;
        if (!validPrintMode(quality->printMode) || !validResolution(quality->resolution))
            return QLN_ERR_OUT_OF_RANGE;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            const auto record = context.record();
            const auto slot = record ? record->resolutionSlot(quality->printMode, quality->resolution) : std::nullopt;
            if (!slot)
                return QLN_ERROR;
            uint16_t values[3];
            for (int i = 0; i < 3; ++i)
                values[i] = record->view().u16(*slot + kResoParamMember + 2 * i);
            const auto colours = record->halftoneMember(quality->printMode, quality->resolution, 16);
            uint32_t flags = 0;
            // A colours value of 0 is as fatal as a missing one, and in both cases the flags
            // capability is not read.
            if (!colours || *colours == 0 || !lenientCapability(handle, kResolutionFlagsCapability, flags))
                return QLN_ERROR;
            params[0] = values[0];
            // With flag bit 1 set, a second value that contains bit 2 is reported as 1, so 2 and 3
            // both become 1. Without the flag they pass through as stored.
            params[1] = (flags & 1) && (values[1] & 2) ? 1 : values[1];
            params[2] = values[2];
            params[3] = static_cast<uint16_t>(*colours);
            return QLN_OK;
        });
    });
}

// Starts from the resolution bits in the print mode's block and removes those whose parameters the
// model's two code capabilities do not accept.
QLN_Status QLN_SupportedResolution(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                                   uint16_t printMode, uint16_t *resolutions)
{
    return guardStatus([&] {
        if (!handle || !id || !resolutions)
            return QLN_ERR_NULL_ARGUMENT;
        if (!validPrintMode(printMode))
            return QLN_ERR_OUT_OF_RANGE;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            const auto record = context.record();
            const auto modeBlock = record ? record->printModeBlock(printMode) : std::nullopt;
            const uint16_t offered = modeBlock ? record->view().u16(*modeBlock + kResolutionBitsOffset) : 0;
            // A missing record or block also ends here: no resolutions is a valid answer with
            // QLN_OK, which QLN_SupportedPrintQuality relies on to drop the mode.
            if (offered == 0) {
                *resolutions = 0;
                return QLN_OK;
            }
            uint32_t inputCodes = 0;
            uint32_t secondCodes = 0;
            if (!lenientCapability(handle, kInputResolutionCapability, inputCodes)
                || !lenientCapability(handle, kSecondCodeCapability, secondCodes))
                return QLN_ERROR;
            // The loop only clears bits 1, 2, 4 and 8, so other bits in the offered value are
            // passed on as they are.
            uint16_t result = offered;
            for (uint16_t resolution : {1, 2, 4, 8}) {
                if (!(offered & resolution))
                    continue;
                const QLN_QUALITY quality{printMode, resolution};
                uint16_t params[4];
                // One offered resolution whose parameters cannot be had fails the whole query with
                // that status; it is not merely skipped.
                const QLN_Status status = QLN_SupportedResoParam(handle, database, id, &quality, params);
                if (status != QLN_OK)
                    return status;
                // Codes 0, 1 and 2 map to bits 1, 2 and 4. A higher code gives 0, which matches no
                // capability bit and so removes the resolution.
                const uint32_t inputBit = params[0] <= 2 ? 1u << params[0] : 0;
                // Code 0 maps to bit 1, code 1 to bit 2 and everything else to bit 4. Say
                // resolutions 1 and 4 are offered (5) and inputCodes is 1: if resolution 4 has
                // first code 1, its bit 2 is not accepted, and the result is 1.
                const uint32_t secondBit = params[1] == 0 ? 1 : params[1] == 1 ? 2 : 4;
                if (!(inputCodes & inputBit) || !(secondCodes & secondBit))
                    result &= ~resolution;
            }
            *resolutions = result;
            return QLN_OK;
        });
    });
}

QLN_Status QLN_SupportedPrintQuality(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                                     uint16_t *printModes)
{
    return guardStatus([&] {
        // Checked ahead of the other pointers so that the output can be zeroed first; every later
        // failure then leaves it at 0.
        if (!printModes)
            return QLN_ERR_NULL_ARGUMENT;
        *printModes = 0;
        if (!handle || !id)
            return QLN_ERR_NULL_ARGUMENT;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            const auto record = context.record();
            uint16_t modes =
                record ? static_cast<uint16_t>(record->optimizeMember(kOptimizePrintModes).value_or(0)) : 0;
            // Keeps a mode only if at least one resolution survives for it. Each step goes through
            // the exported query, which resolves the medium again from its ID.
            for (uint16_t mode : {1, 2, 4}) {
                if (!(modes & mode))
                    continue;
                uint16_t resolutions = 0;
                const QLN_Status status = QLN_SupportedResolution(handle, database, id, mode, &resolutions);
                if (status != QLN_OK)
                    return status;
                if (resolutions == 0)
                    modes &= ~mode;
            }
            uint32_t flags = 0;
            const auto hint = record ? record->optimizeMember(kOptimizeHint) : std::nullopt;
            // The hint is required even if no mode is left, so a medium without a record fails
            // here instead of reporting 0 modes.
            if (!lenientCapability(handle, kResolutionFlagsCapability, flags) || !hint)
                return QLN_ERROR;
            // Both the model's flag and the medium's hint bit are needed: modes 7 becomes 3 only
            // when the two are set.
            if ((flags & 2) && (*hint & kOptimizeHintNoMode4))
                modes &= ~4;
            *printModes = modes;
            return QLN_OK;
        });
    });
}

QLN_Status QLN_DBFilterOptimizeMode(DEF_QLN_HANDLE *handle, uint16_t database, uint32_t mask, uint16_t *count)
{
    return guardStatus([&] {
        if (!handle || !count)
            return QLN_ERR_NULL_ARGUMENT;
        const auto lookup = MediaLookup::open(handle, database);
        // The mask must be a nonempty combination of bits 1, 2 and 4, hence 1 to 7. Nothing is
        // filtered unless both the mask and the database are good.
        if (mask == 0 || mask > 7 || !lookup)
            return QLN_ERR_OUT_OF_RANGE;
        *count = lookup->database().filterOptimizeModes(mask);
        return QLN_OK;
    });
}

QLN_Status QLN_DBOptimizeMode(const DEF_QLN_HANDLE *handle, uint16_t database, uint32_t *modes, uint16_t *scanResult)
{
    return guardStatus([&] {
        if (!handle || !modes || !scanResult)
            return QLN_ERR_NULL_ARGUMENT;
        const auto lookup = MediaLookup::open(handle, database);
        if (!lookup)
            return QLN_ERR_OUT_OF_RANGE;
        uint32_t allowed = 0;
        // Read before the scan, so a failed capability read leaves both modes and scanResult
        // untouched.
        if (readCapability(handle, kDatabaseOptimizeModesCapability, allowed) != QLN_OK)
            return QLN_ERROR;
        uint32_t all = 0;
        *scanResult = lookup->database().optimizeModes(all);
        *modes = all & allowed;
        return QLN_OK;
    });
}

QLN_Status QLN_FilterOptimizeMode(DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id, uint32_t mask)
{
    return guardStatus([&] {
        if (!handle || !id)
            return QLN_ERR_NULL_ARGUMENT;
        if (mask == 0 || mask > 7)
            return QLN_ERR_OUT_OF_RANGE;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            const bool offered = context.database().filterOptimizeMode(context.number(), mask);
            // The mask is stored whether or not the filter reported the mode as offered, so a
            // QLN_ERROR from this query does not mean that the stored mode is unchanged.
            optimizeMode() = mask;
            return offered ? QLN_OK : QLN_ERROR;
        });
    });
}

QLN_Status QLN_OptimizeMode(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                            uint16_t selector, uint32_t *modes, uint16_t *result)
{
    return guardStatus([&] {
        if (!handle || !id || !modes || !result)
            return QLN_ERR_NULL_ARGUMENT;
        // Checks by hand instead of through withMedium, because the selector and the capability
        // are tested before the media ID: with both a bad selector and an unknown ID, the answer
        // is QLN_ERR_OUT_OF_RANGE.
        const auto lookup = MediaLookup::open(handle, database);
        if (selector > 1 || !lookup)
            return QLN_ERR_OUT_OF_RANGE;
        uint32_t allowed = 0;
        if (readCapability(handle, kModelOptimizeModesCapability, allowed) != QLN_OK)
            return QLN_ERROR;
        const auto number = lookup->mediumNumber(*id);
        if (!number)
            return QLN_ERR_NO_MEDIUM;
        const MediaDatabase &media = lookup->database();
        const auto position = media.find(*number);
        const uint16_t member = selector == 0 ? kMemberDefaultOptimizeModes : kMemberOptimizeModes;
        // Without a position both outputs end up 0 with QLN_OK. result is written ahead of the
        // trial below, so a failed trial leaves it set while modes keeps its old value.
        const uint32_t all = position ? media.headMember(*position, member).value_or(0) : 0;
        *result = position ? static_cast<uint16_t>(media.headMember(*position, kMemberOptimizeCount).value_or(0)) : 0;
        if (all & 1) {
            // Try optimize mode 1 on a copy: a medium that then prints only in mode 4 does not
            // offer it. The block itself stays as it is.
            std::vector<uint8_t> copy(media.data().data(), media.data().data() + media.data().size());
            const MediaDatabase trial(MediaData(copy.data(), copy.size()));
            if (!trial.filterOptimizeMode(*number, 1))
                return QLN_ERROR;
            const auto record = trial.recordOf(*number);
            // Only a value of exactly 4 withdraws mode 1; 5 or 6 keeps it, and so does a missing
            // member. With all and allowed both 7, a trial value of 4 hands out 6.
            if (record && record->optimizeMember(kOptimizePrintModes) == 4u)
                allowed &= ~1u;
        }
        *modes = all & allowed;
        return QLN_OK;
    });
}

QLN_Status QLN_OptimizeModeDefParam(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                                    uint16_t printMode, uint16_t params[2])
{
    return guardStatus([&] {
        if (!handle || !id || !params)
            return QLN_ERR_NULL_ARGUMENT;
        if (!validPrintMode(printMode))
            return QLN_ERR_OUT_OF_RANGE;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            // The print mode names the optimize block by its identifier.
            const auto record = context.record();
            const auto block = record ? record->optimizeBlockWithId(printMode) : std::nullopt;
            // Both values are zeroed when the block is missing, so the output is overwritten even
            // though the query then returns QLN_ERROR.
            params[0] = block ? record->view().u16(*block + kOptimizeDefParams) : 0;
            params[1] = block ? record->view().u16(*block + kOptimizeDefParams + 2) : 0;
            return block ? QLN_OK : QLN_ERROR;
        });
    });
}

QLN_Status QLN_OptimizeModeOption(const DEF_QLN_HANDLE *handle, uint16_t database, const DEF_QLN_MEDIAID *id,
                                  uint32_t *options)
{
    return guardStatus([&] {
        if (!handle || !id || !options)
            return QLN_ERR_NULL_ARGUMENT;
        return withMedium(handle, database, *id, [&](const MediumContext &context) {
            const auto record = context.record();
            // Reads the same member that QLN_SupportedPrintQuality tests for its mode 4 rule, here
            // masked by the capability. A missing hint fails the query through allowedBits.
            const auto hint = record ? record->optimizeMember(kOptimizeHint) : std::nullopt;
            return allowedBits(handle, kOptimizeOptionCapability, hint, options);
        });
    });
}

} // extern "C"
