/*
 * Loads a model database into memory and answers queries on its capabilities, margins, roll widths
 * and page sizes. In the lookups with a found flag, a false return means that no database is
 * loaded or the needed block is absent, while true with found unset means that the block has no
 * usable entry. Results are written only when found is set. Paper-source tables share one search
 * routine, and callers give it the entry layout.
 */
#include "QLNDBReader.h"

#include "DataTypeLevel0.h"
#include "DataTypeLevel1.h"
#include "common/Bytes.h"
#include "common/Limits.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace quillon {

namespace {

constexpr uint16_t kCapabilityBlock = 1;
constexpr uint16_t kPageSizeBlock = 2;
constexpr uint16_t kSizeBlock = 3;

// Item 544 is looked up in the capability block, 129 to 133 in the size block and 100 in the list
// of one page size. The last constant, 19, is a key of the page-size block, not an item ID.
constexpr uint16_t kTrayTableItem = 544;
constexpr uint16_t kMarginItem = 129;
constexpr uint16_t kBorderlessMarginItem = 130;
constexpr uint16_t kRollWidthItem = 131;
constexpr uint16_t kBorderlessRollWidthItem = 132;
constexpr uint16_t kDefaultSizeItem = 133;
constexpr uint16_t kPageSizeRecordItem = 100;
constexpr uint32_t kUserSizeKey = 19;

constexpr auto kPageSizes = [] {
    // The length must equal the number of IDs added: 9 + 9 + 5 + 4 + 3 + 35 = 65. Too small an
    // array fails to compile; too large a one leaves zeros at its end, and 0 would then count as a
    // known size.
    std::array<uint16_t, 65> ids{};
    size_t n = 0;
    for (uint16_t id : {1, 2, 3, 6, 7, 11, 12, 13, 19})
        ids[n++] = id;
    const auto range = [&](uint16_t from, uint16_t to) {
        for (uint16_t id = from; id <= to; ++id)
            ids[n++] = id;
    };
    range(30, 38);
    range(41, 45);
    range(49, 52);
    range(71, 73);
    range(101, 135);
    return ids;
}();

constexpr std::array<uint16_t, 8> kPaperSources = {2, 4, 8, 128, 512, 1024, 2048, 8192};

constexpr auto kCapabilities = [] {
    // The same rule on length holds here: 14 + 9 + 8 + 4 = 35.
    std::array<uint16_t, 35> ids{};
    size_t n = 0;
    for (uint16_t id : {1, 2, 3, 4, 11, 12, 21, 31, 32, 33, 64, 41, 42, 43})
        ids[n++] = id;
    for (uint16_t id = 51; id <= 59; ++id)
        ids[n++] = id;
    for (uint16_t id = 512; id <= 519; ++id)
        ids[n++] = id;
    for (uint16_t id = 528; id <= 531; ++id)
        ids[n++] = id;
    return ids;
}();

template<size_t N>
bool contains(const std::array<uint16_t, N> &list, uint16_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

} // namespace

QLNDBReader::~QLNDBReader() = default;

bool QLNDBReader::isKnownPageSize(uint16_t sizeID)
{
    return contains(kPageSizes, sizeID);
}

bool QLNDBReader::isKnownPaperSource(uint16_t paperSource)
{
    return contains(kPaperSources, paperSource);
}

bool QLNDBReader::isKnownCapability(uint16_t capability)
{
    return contains(kCapabilities, capability);
}

bool QLNDBReader::DecodeBinary(std::span<const uint8_t> bytes)
{
    // Dropped before decoding, so a failed load leaves no database instead of the previous one.
    _file.reset();
    try {
        DecodeSource source(ByteView(bytes), limits::kModelDatabaseDecodedBytes);
        auto file = std::make_unique<DataBinaryFile>();
        file->DecodeBinary(source, 0);
        // Stored only once the whole file has decoded, so queries never meet a half-built tree.
        // The tree holds copies, and the caller's bytes are not needed after this call.
        _file = std::move(file);
        return true;
    } catch (const DecodeError &) {
        return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

bool QLNDBReader::GetDBVersion(std::string &version) const
{
    if (!_file)
        return false;
    version = _file->header().GetDBVersion();
    return true;
}

const DataTypeItemContainer *QLNDBReader::itemBlock(uint16_t type) const
{
    if (!_file)
        return nullptr;
    // The cast gives null for an absent block as well as for a keyed one, so callers need a single
    // test.
    return dynamic_cast<const DataTypeLevel0 *>(_file->firstBlock(type));
}

bool QLNDBReader::GetType0Data(uint16_t capability, uint32_t &size, void *out, bool &found) const
{
    found = false;
    const auto *block = itemBlock(kCapabilityBlock);
    if (!block)
        return false;
    // An unlisted capability is reported as not found even if the database has an item with that
    // ID.
    if (!isKnownCapability(capability))
        return true;
    const DataItem *item = block->findItem(capability);
    if (!item)
        return true;
    found = true;
    // Reports the item's real size whatever it is, but a value is copied only for 2 or 4 bytes.
    // For other sizes found is set and out stays untouched.
    size = item->size();
    if (out && size == 2) {
        const uint16_t v = loadU16(item->GetData().data());
        std::memcpy(out, &v, sizeof v);
    } else if (out && size == 4) {
        const uint32_t v = loadU32(item->GetData().data());
        std::memcpy(out, &v, sizeof v);
    }
    return true;
}

// The first whole entry of a paper-source table whose leading 16-bit value is the paper
// source. Entries start at firstEntry of the item's data; at most maxEntries are searched.
const uint8_t *QLNDBReader::sourceEntry(const DataItem *item, uint16_t paperSource,
                                        uint64_t firstEntry, uint64_t entrySize, uint64_t maxEntries)
{
    if (!item || !isKnownPaperSource(paperSource))
        return nullptr;
    const auto &data = item->GetData();
    // Must precede the subtraction below, which would wrap for data shorter than firstEntry.
    if (data.size() < firstEntry)
        return nullptr;
    // The division drops a cut-off last entry: 15 bytes with a 2-byte lead and 4-byte entries give
    // 13 / 4 = 3 entries.
    const uint64_t entries = std::min<uint64_t>((data.size() - firstEntry) / entrySize, maxEntries);
    for (uint64_t i = 0; i < entries; ++i) {
        const uint8_t *entry = data.data() + firstEntry + i * entrySize;
        if (loadU16(entry) == paperSource)
            return entry;
    }
    return nullptr;
}

const DataTypeLevel1 *QLNDBReader::pageSizeBlock() const
{
    return _file ? dynamic_cast<const DataTypeLevel1 *>(_file->firstBlock(kPageSizeBlock)) : nullptr;
}

bool QLNDBReader::GetCPACTrayID(uint16_t paperSource, uint16_t &trayID, bool &found) const
{
    found = false;
    const auto *block = itemBlock(kCapabilityBlock);
    if (!block)
        return false;
    // Entries of 4 bytes, source then tray ID, start after two leading bytes that are not read.
    // With no limit on the count, the data's length alone bounds the search.
    const uint8_t *entry = sourceEntry(block->findItem(kTrayTableItem), paperSource, 2, 4, UINT64_MAX);
    if (entry) {
        trayID = loadU16(entry + 2);
        found = true;
    }
    return true;
}

bool QLNDBReader::margins(uint16_t itemId, uint16_t paperSource, uint16_t out[4], bool &found) const
{
    found = false;
    const auto *block = itemBlock(kSizeBlock);
    if (!block)
        return false;
    // An entry is 10 bytes: the paper source and four 16-bit margins at offsets 2, 4, 6 and 8.
    const uint8_t *entry = sourceEntry(block->findItem(itemId), paperSource, 2, 10, UINT64_MAX);
    if (entry) {
        for (int i = 0; i < 4; ++i)
            out[i] = loadU16(entry + 2 + 2 * i);
        found = true;
    }
    return true;
}

bool QLNDBReader::GetSizeMargin(uint16_t paperSource, uint16_t out[4], bool &found) const
{
    return margins(kMarginItem, paperSource, out, found);
}

bool QLNDBReader::GetSizeMarginBorderless(uint16_t paperSource, uint16_t out[4], bool &found) const
{
    return margins(kBorderlessMarginItem, paperSource, out, found);
}

bool QLNDBReader::GetMediaSizeUser(uint16_t paperSource, uint32_t limits[4], bool &found) const
{
    found = false;
    const auto *keyed = pageSizeBlock();
    if (!keyed)
        return false;
    // The first item of the user-size list begins with its entry count; entries beyond the
    // count or beyond the data are not searched.
    const auto *list = keyed->findList(kUserSizeKey);
    if (!list || list->GetItemList().empty())
        return true;
    const DataItem *item = list->GetItemList().front().get();
    const uint16_t count = item->size() >= 2 ? loadU16(item->GetData().data()) : 0;
    // An entry is the 2-byte source and four 32-bit limits, 18 bytes. A stored count of 5 over 56
    // bytes of data still searches just (56 - 2) / 18 = 3 entries.
    const uint8_t *entry = sourceEntry(item, paperSource, 2, 18, count);
    if (entry) {
        for (int i = 0; i < 4; ++i)
            limits[i] = loadU32(entry + 2 + 4 * i);
        found = true;
    }
    return true;
}

bool QLNDBReader::rollWidths(uint16_t itemId, uint32_t &count, uint16_t *out, bool &found) const
{
    found = false;
    const auto *block = itemBlock(kSizeBlock);
    if (!block)
        return false;
    const DataItem *item = block->findItem(itemId);
    if (!item)
        return true;
    found = true;
    // Widths take two bytes each and an odd last byte is ignored: 7 bytes give 3 widths.
    count = item->size() / 2;
    // The incoming count is not read as a capacity, so out must already have room for every width.
    // A call with a null out gives the number first.
    if (out) {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = loadU16(item->GetData().data() + 2 * i);
    }
    return true;
}

bool QLNDBReader::GetSupportedRollWidth(uint32_t &count, uint16_t *out, bool &found) const
{
    return rollWidths(kRollWidthItem, count, out, found);
}

bool QLNDBReader::GetSupportedRollWidthBorderless(uint32_t &count, uint16_t *out, bool &found) const
{
    return rollWidths(kBorderlessRollWidthItem, count, out, found);
}

bool QLNDBReader::GetDefaultSize(uint16_t &sizeID, bool &found) const
{
    found = false;
    const auto *block = itemBlock(kSizeBlock);
    if (!block)
        return false;
    const DataItem *item = block->findItem(kDefaultSizeItem);
    // An item too short for an ID is treated like a missing one.
    if (item && item->size() >= 2) {
        sizeID = loadU16(item->GetData().data());
        found = true;
    }
    return true;
}

bool QLNDBReader::GetMediaSize(uint16_t sizeID, uint32_t record[4], bool &found) const
{
    found = false;
    const auto *keyed = pageSizeBlock();
    if (!keyed)
        return false;
    if (!isKnownPageSize(sizeID))
        return true;
    const auto *list = keyed->findList(sizeID);
    const DataItem *item = list ? list->findItem(kPageSizeRecordItem) : nullptr;
    // The record is four 32-bit values. A shorter item counts as not found; bytes after the first
    // 16 are ignored.
    if (!item || item->size() < 16)
        return true;
    for (int i = 0; i < 4; ++i)
        record[i] = loadU32(item->GetData().data() + 4 * i);
    found = true;
    return true;
}

// Fills out with a count followed by the page-size keys in file order, without the user-size key.
// Keys 1, 19 and 30 give 2, 1, 30 and words = 3. A null out only yields the number of words to
// provide.
bool QLNDBReader::GetMediaSizeID(uint32_t &words, uint16_t *out) const
{
    const auto *keyed = pageSizeBlock();
    if (!keyed)
        return false;
    uint16_t ids = 0;
    for (uint32_t key : keyed->keys()) {
        if (key == kUserSizeKey)
            continue;
        // Slot 0 is kept for the count, which is known only after the loop. Keys are not checked
        // against the known page sizes, and just their low 16 bits are stored.
        if (out)
            out[1 + ids] = static_cast<uint16_t>(key);
        ++ids;
    }
    if (out)
        out[0] = ids;
    words = 1u + ids;
    return true;
}

} // namespace quillon
