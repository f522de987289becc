/*
 * Answers queries about the media in a media data image and filters them by marks written into
 * that image. Lookups by medium number go through find(), which sees only visible media, so the
 * filters change what later queries return. Members in an item's head are read in place, while
 * strings, ICC choices and table numbers need the record unpacked first. The tables themselves are
 * not in the image; they are read from the CIP or MED file whose path is stored there. Although
 * the methods are const, the filters and putHeadMember() change the shared bytes.
 */
#include "MediaDatabase.h"

#include "Vazo3File.h"
#include "common/Bytes.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quillon::vazo3 {

namespace {

// Each filter owns its own bit in the hide byte, so a medium is visible only when no bit is set.
bool visible(const uint8_t *head)
{
    return head[kMemberHide] == 0;
}

} // namespace

// Hidden items are included. The positions stay valid while the filters write, because the filters
// touch only bytes inside the heads and not the length words in front of them. If the list is
// damaged, the items before the bad one are still returned.
std::vector<uint64_t> MediaDatabase::heads() const
{
    std::vector<uint64_t> result;
    _data.forEachItem([&](uint16_t, const MediaData::Item &it) {
        result.push_back(it.head);
        return true;
    });
    return result;
}

uint16_t MediaDatabase::visibleCount() const
{
    uint16_t count = 0;
    for (uint64_t head : heads())
        count += visible(_data.data() + head);
    return count;
}

// Turns an index among visible media, counted from 1, into a list position. With the second of
// three items hidden, index 2 gives position 3.
std::optional<uint16_t> MediaDatabase::positionOfVisible(uint16_t visibleIndex) const
{
    if (visibleIndex < 1)
        return std::nullopt;
    std::optional<uint16_t> found;
    uint16_t seen = 0;
    _data.forEachItem([&](uint16_t position, const MediaData::Item &it) {
        // The counter advances only for visible items, because the right side is not evaluated for
        // hidden ones.
        if (visible(_data.data() + it.head) && ++seen == visibleIndex)
            found = position;
        return !found;
    });
    return found;
}

std::optional<uint16_t> MediaDatabase::find(uint16_t mediumNumber) const
{
    std::optional<uint16_t> found;
    _data.forEachItem([&](uint16_t position, const MediaData::Item &it) {
        const uint8_t *head = _data.data() + it.head;
        // Several items may carry one number; the first visible one wins, so hiding it lets a
        // later one with the same number be found.
        if (loadU16(head + kMemberNumber) == mediumNumber && visible(head))
            found = position;
        return !found;
    });
    return found;
}

// Takes a list position, so it also reads hidden media. The member is a byte offset into the head,
// and its width decides how many bytes are read; an offset without a known width yields nothing.
std::optional<uint32_t> MediaDatabase::headMember(uint16_t position, uint16_t member) const
{
    const auto it = _data.item(position);
    if (!it)
        return std::nullopt;
    const uint8_t *p = _data.data() + it->head + member;
    switch (MediumRecord::headMemberWidth(member)) {
    case 1:
        return *p;
    case 2:
        return loadU16(p);
    case 4:
        return loadU32(p);
    default:
        return std::nullopt;
    }
}

bool MediaDatabase::putHeadMember(uint16_t position, uint16_t member, uint32_t value) const
{
    const auto it = _data.item(position);
    const int width = MediumRecord::headMemberWidth(member);
    if (!it || width == 0)
        return false;
    // The user media decide how many user blocks the media data holds; a change of a medium's
    // number or user bit that would change their count is refused.
    uint8_t *p = _data.data() + it->head + member;
    uint8_t previous[4];
    std::memcpy(previous, p, width);
    // Counting needs the data in its new state, so the value is written first and put back if the
    // count differs. A different count would also shift the computed start of the stored paths.
    const uint32_t userMedia = _data.userMediaCount();
    uint8_t bytes[4];
    storeU32(bytes, value);
    std::memcpy(p, bytes, width);
    if (_data.userMediaCount() != userMedia) {
        std::memcpy(p, previous, width);
        return false;
    }
    return true;
}

// Returns an unpacked record; changes to the item's head made afterwards need a new call to be
// seen.
std::optional<MediumRecord> MediaDatabase::record(uint16_t position) const
{
    const auto it = _data.item(position);
    if (!it)
        return std::nullopt;
    auto bytes = _data.unpack(*it);
    if (!bytes)
        return std::nullopt;
    return MediumRecord(std::move(*bytes));
}

std::optional<uint32_t> MediaDatabase::memberOf(uint16_t mediumNumber, uint16_t member) const
{
    const auto position = find(mediumNumber);
    return position ? headMember(*position, member) : std::nullopt;
}

std::optional<MediumRecord> MediaDatabase::recordOf(uint16_t mediumNumber) const
{
    const auto position = find(mediumNumber);
    return position ? record(*position) : std::nullopt;
}

// The type is cleared first, so an unknown or hidden medium leaves it 0, while cpcaTypeEx is
// written only on success. Both members must have a known width in headMemberWidth(), as their
// values are used unchecked.
bool MediaDatabase::cpcaID(uint16_t mediumNumber, DEF_QLN_MEDIAID &id) const
{
    id.cpcaType = 0;
    const auto position = find(mediumNumber);
    if (!position)
        return false;
    id.cpcaType = static_cast<uint16_t>(*headMember(*position, kMemberCpcaType));
    id.cpcaTypeEx = static_cast<uint16_t>(*headMember(*position, kMemberMediaNumber));
    return true;
}

// List block n (15, 16 or 19) for a medium: in its user block for a user medium, else in the
// main part. The block must have a non-zero count and lie inside the media data.
std::optional<MediaDatabase::ListBlock> MediaDatabase::listBlock(uint16_t mediumNumber,
                                                                 uint32_t hint, int n) const
{
    uint64_t control = MediaData::kMainControl;
    if (hint & kUserMediumHint) {
        const auto user = _data.userBlockOffset(mediumNumber);
        if (!user)
            return std::nullopt;
        // The user block starts with its number and length, so its control header lies
        // kUserBlockPrefix bytes further on.
        control = *user + kUserBlockPrefix;
    }
    const auto header = _data.controlAt(control);
    const auto position = _data.blockPosition(control, n);
    // blockPosition() checks only where the block starts, so its full length is checked here.
    if (!header || !position || header->count(n) == 0 || !_data.view().has(*position, header->size(n)))
        return std::nullopt;
    return ListBlock{*position, header->count(n), header->size(n)};
}

// The result has three cases: nothing when the medium or its data cannot be read, kNoLanguage when
// the language is not listed, and otherwise the length of the text.
std::optional<uint32_t> MediaDatabase::mediumString(uint16_t mediumNumber, const char language[2],
                                                    uint8_t out[64]) const
{
    const auto position = find(mediumNumber);
    if (!position)
        return std::nullopt;
    const auto record = this->record(*position);
    const auto block = record ? listBlock(mediumNumber, record->view().u32(kMemberHint), kLanguageBlock)
                              : std::nullopt;
    // The exact size check is what lets the loop below read all language codes without checking
    // each one.
    if (!block || block->size != kLanguageBlockSize)
        return std::nullopt;
    for (int k = 0; k < kLanguages; ++k) {
        // The language list and the strings in the record share one index: a match at k = 2, at
        // byte 8 of the block, selects string 2.
        if (std::memcmp(_data.data() + block->position + 4 + 2 * k, language, 2) != 0)
            continue;
        const uint8_t *text = record->string(k);
        if (!text)
            return std::nullopt;
        std::memcpy(out, text, kStringSize);
        // A text that fills the whole field has no terminator in out; the length is then
        // kStringSize, and the caller must rely on it.
        return static_cast<uint32_t>(strnlen(reinterpret_cast<const char *>(text), kStringSize));
    }
    return kNoLanguage;
}

std::optional<uint32_t> MediaDatabase::icc(uint16_t mediumNumber, const VAZO3_QUALITY &quality,
                                           IccList list, uint32_t &value, char name[65]) const
{
    const auto position = find(mediumNumber);
    const auto record = position ? this->record(*position) : std::nullopt;
    if (!record)
        return std::nullopt;
    // The print mode and resolution select a halftone entry in the record, and its member at 8 or
    // 10 names the ICC entry to use.
    const auto entryNumber = record->halftoneMember(quality.printMode, quality.resolution,
                                                    list == IccList::Input ? 8 : 10);
    const int n = list == IccList::Input ? kInputIccBlock : kOutputIccBlock;
    const auto block = listBlock(mediumNumber, record->view().u32(kMemberHint), n);
    if (!entryNumber || *entryNumber == 0 || !block)
        return std::nullopt;
    const std::string version = _data.formatVersion();
    // The entry size depends on the format version; with another version the entries cannot be
    // located, so the call fails.
    const uint64_t entrySize = version == Vazo3File::kVersion31 ? kIccEntrySize31
        : version == Vazo3File::kVersion30                       ? kIccEntrySize30
                                                                 : 0;
    if (entrySize == 0 || *entryNumber > block->count)
        return std::nullopt;
    // Entry numbers count from 1 and follow a 4-byte lead, so entry 3 starts at 4 + 2 * entrySize.
    const uint64_t entry = block->position + 4 + (*entryNumber - 1) * entrySize;
    if (entry + entrySize > block->position + block->size)
        return std::nullopt;
    const ByteView view = _data.view();
    value = view.u32(entry + 4);
    // An entry is the returned word, the word for value, and the name in the remaining bytes. The
    // buffer is cleared to the longer name size, so a shorter name leaves no old text behind it,
    // and the last name byte is forced to zero.
    const uint64_t nameSize = entrySize - 8;
    std::memset(name, 0, kIccNameSize31);
    std::memcpy(name, view.at(entry + 8), nameSize);
    name[nameSize - 1] = 0;
    return view.u32(entry);
}

// Looks only in the main part. The count, the exact size and the bounds must all fit before the
// word at offset 8 is read.
std::optional<uint32_t> MediaDatabase::imageprocFlag() const
{
    const auto control = _data.mainControl();
    const auto position = _data.blockPosition(MediaData::kMainControl, kImageprocFlagBlock);
    if (!control || !position || control->count(kImageprocFlagBlock) == 0
        || control->size(kImageprocFlagBlock) != kImageprocFlagBlockSize
        || !_data.view().has(*position, kImageprocFlagBlockSize))
        return std::nullopt;
    return _data.view().u32(*position + 8);
}

uint16_t MediaDatabase::optimizeModes(uint32_t &modes) const
{
    modes = 0;
    for (uint64_t head : heads()) {
        // Modes are merged over visible media, and the result is the number of distinct bits: 0x3
        // and 0x6 give 0x7 and a return value of 3.
        if (visible(_data.data() + head))
            modes |= loadU32(_data.data() + head + kMemberOptimizeModes);
    }
    return static_cast<uint16_t>(std::popcount(modes));
}

std::vector<uint32_t> MediaDatabase::inkSystems() const
{
    std::vector<uint32_t> systems;
    for (uint64_t head : heads()) {
        const uint8_t *p = _data.data() + head;
        const uint32_t system = loadU32(p + kMemberInkSystem);
        // Systems keep the order of their first appearance; once kMaxInkSystems are held, further
        // ones are dropped without notice.
        if (visible(p) && systems.size() < kMaxInkSystems
            && std::find(systems.begin(), systems.end(), system) == systems.end())
            systems.push_back(system);
    }
    return systems;
}

// Mode 1 keeps the media that share no hint bit with the mask, mode 2 those that share at least
// one. Another mode only removes this filter's marks and returns 0.
uint16_t MediaDatabase::filterMediumHint(uint32_t mask, uint16_t mode) const
{
    uint16_t count = 0;
    for (uint64_t head : heads()) {
        uint8_t *p = _data.data() + head;
        // The old mark goes first, so each call starts afresh; a medium that is still hidden after
        // that was hidden by another filter and is neither judged nor counted.
        storeU32(p + kMemberHiddenByHint, 0);
        p[kMemberHide] &= ~kHiddenByHint;
        if (!visible(p) || (mode != 1 && mode != 2))
            continue;
        const bool shares = loadU32(p + kMemberHint) & mask;
        // With mask 4, a hint of 5 shares a bit: mode 2 keeps the medium, and mode 1 hides it.
        if (shares == (mode == 2)) {
            ++count;
        } else {
            storeU32(p + kMemberHiddenByHint, mask);
            p[kMemberHide] |= kHiddenByHint;
        }
    }
    return count;
}

// Unlike the hint and optimize mode filters, this one does not clear its earlier marks, so further
// calls narrow the list. A mode other than 1 or 2 changes nothing.
uint16_t MediaDatabase::filterInkSystem(uint32_t inkSystem, uint16_t mode) const
{
    if (mode != 1 && mode != 2)
        return 0;
    const std::vector<uint64_t> all = heads();
    const auto at = [&](size_t i) { return _data.data() + all[i]; };
    const auto number = [&](size_t i) { return loadU16(at(i) + kMemberNumber); };
    const auto system = [&](size_t i) { return loadU32(at(i) + kMemberInkSystem); };
    const auto hide = [&](size_t i) { at(i)[kMemberHide] |= kHiddenByInkSystem; };

    uint16_t count = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (!visible(at(i)))
            continue;
        if (mode == 1) {
            if (system(i) == inkSystem)
                ++count;
            else
                hide(i);
            continue;
        }
        // Mode 2 keeps one medium per number: the first of the wanted ink system, else the
        // current one.
        for (size_t j = i + 1; j < all.size(); ++j) {
            if (!visible(at(j)) || number(j) != number(i))
                continue;
            // A later medium of the wanted system replaces the current one and is handled when the
            // outer loop reaches it. For one number with systems A, B, A and B wanted, the first
            // is hidden here, then the second hides the third, and the count is 1.
            if (system(i) != inkSystem && system(j) == inkSystem) {
                hide(i);
                break;
            }
            hide(j);
        }
        // Counted after the inner loop, because item i may just have been hidden in favour of a
        // later one.
        count += visible(at(i));
    }
    return count;
}

// Starts afresh by clearing its own mark, then keeps the media that support at least one mode of
// the mask.
uint16_t MediaDatabase::filterOptimizeModes(uint32_t mask) const
{
    uint16_t count = 0;
    for (uint64_t head : heads()) {
        uint8_t *p = _data.data() + head;
        p[kMemberHide] &= ~kHiddenByOptimizeMode;
        if (!visible(p))
            continue;
        if (loadU32(p + kMemberOptimizeModes) & mask) {
            // The whole mask is stored, not just the bits this medium supports; media that are
            // hidden keep their former current mode.
            storeU32(p + kMemberCurrentOptimizeMode, mask);
            ++count;
        } else {
            p[kMemberHide] |= kHiddenByOptimizeMode;
        }
    }
    return count;
}

// Sets the current mode of one visible medium without hiding anything; it fails when the medium
// supports none of the modes in the mask.
bool MediaDatabase::filterOptimizeMode(uint16_t mediumNumber, uint32_t mask) const
{
    const auto position = find(mediumNumber);
    if (!position || !(*headMember(*position, kMemberOptimizeModes) & mask))
        return false;
    return putHeadMember(*position, kMemberCurrentOptimizeMode, mask);
}

namespace {

struct TableSource
{
    int block;
    // Where the table number comes from.
    enum { Head, Optimize, Resolution, Halftone } kind;
    // Byte offset within the part of the record that kind selects; unused for Optimize, where
    // hsMember() supplies it from the print mode.
    uint16_t member;
    uint16_t halftoning; // required halftoning method, 0 for any
};

// Says for each table which file block holds it and where the record keeps its number. Dither, for
// example, is in block 10, is numbered by the resolution member at 28, and applies only to
// halftoning 16.
TableSource tableSource(MediaDatabase::Table table)
{
    using T = MediaDatabase::Table;
    switch (table) {
    case T::PhotoGray: return {11, TableSource::Head, kMemberPhotoGray, 0};
    case T::HS: return {7, TableSource::Optimize, 0, 0};
    case T::ResolutionConv: return {8, TableSource::Resolution, 24, 0};
    case T::ED: return {9, TableSource::Resolution, 26, 1};
    case T::Dither: return {10, TableSource::Resolution, 28, 16};
    case T::CSC1: return {3, TableSource::Halftone, 12, 0};
    case T::CSC2: return {4, TableSource::Halftone, 14, 0};
    case T::OutputGamma: return {5, TableSource::Halftone, 20, 0};
    case T::IndexData: return {6, TableSource::Halftone, 22, 0};
    case T::HeadRank: return {12, TableSource::Halftone, 24, 0};
    }
    return {0, TableSource::Head, 0, 0};
}

// The optimize member that holds the HS table number of a print mode.
constexpr uint16_t hsMember(uint16_t printMode)
{
    // The members lie 12 bytes apart for print modes 1, 2 and 4; 0 stands for a mode without an HS
    // table.
    return printMode == 1 ? 22 : printMode == 2 ? 34 : printMode == 4 ? 46 : 0;
}

} // namespace

// Works in two steps: the unpacked record gives the table number, then the table is read from the
// source file into out. A return of 0 covers an unknown medium, a quality that does not apply, a
// missing number and a file that cannot be opened.
uint32_t MediaDatabase::table(uint16_t mediumNumber, Table which, const VAZO3_QUALITY *quality,
                              uint8_t *out, uint32_t capacity) const
{
    const TableSource source = tableSource(which);
    if (source.kind != TableSource::Head && !quality)
        return 0;
    // The quality may be used here without a check, since the tables that demand a halftoning
    // method are of kind Resolution and a null was refused above for those.
    if (source.halftoning && quality->halftoning != source.halftoning)
        return 0;
    const auto position = find(mediumNumber);
    const auto record = position ? this->record(*position) : std::nullopt;
    if (!record)
        return 0;
    std::optional<uint32_t> number;
    switch (source.kind) {
    case TableSource::Head:
        number = record->view().u16(source.member);
        break;
    case TableSource::Optimize:
        if (hsMember(quality->printMode))
            number = record->optimizeMember(hsMember(quality->printMode));
        break;
    case TableSource::Resolution:
        number = record->resolutionMember(quality->printMode, quality->resolution, source.member);
        break;
    case TableSource::Halftone:
        number = record->halftoneMember(quality->printMode, quality->resolution, source.member);
        break;
    }
    // Number 0 in the record means the medium has no such table.
    if (!number || *number == 0)
        return 0;

    // Format "3.1" keeps its tables in the MED file; "3.0" in the CIP file, except for user
    // media, whose blocks follow the MED file's main block. Either falls back to the CIP file.
    const std::string version = _data.formatVersion();
    const bool user = record->view().u32(kMemberHint) & kUserMediumHint;
    const char *cip = _data.cipPath();
    const char *med = _data.medPath();
    // Both paths must parse, even when only one file will be opened.
    if (!cip || !med)
        return 0;
    std::optional<Vazo3File> file;
    if (version == Vazo3File::kVersion31 || (version == Vazo3File::kVersion30 && user))
        file = Vazo3File::openMed(med, version);
    if (!file)
        file = Vazo3File::openCip(cip);
    // For a user medium its own block has to be found before the table is read; without it the
    // call gives nothing rather than a table of the main part.
    if (!file || (user && !file->findUserBlock(mediumNumber)))
        return 0;
    return file->readTable(source.block, *number, out, capacity);
}

// Chooses the file as table() does for a medium that is not a user medium, but needs no record:
// the table number is fixed at 1.
uint32_t MediaDatabase::inputGamma(uint8_t *out, uint32_t capacity) const
{
    const std::string version = _data.formatVersion();
    const char *cip = _data.cipPath();
    const char *med = _data.medPath();
    if (!cip || !med)
        return 0;
    std::optional<Vazo3File> file;
    if (version == Vazo3File::kVersion31)
        file = Vazo3File::openMed(med, version);
    if (!file)
        file = Vazo3File::openCip(cip);
    return file ? file->readTable(kInputGammaBlock, 1, out, capacity) : 0;
}

} // namespace quillon::vazo3
