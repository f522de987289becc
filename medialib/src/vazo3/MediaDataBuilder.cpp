/*
 * Builds the media data image by appending its parts to one buffer in the fixed order that
 * MediaData later walks. The build first settles the version and which file is the main one, then
 * writes headers and blocks, the packed media list, the user blocks and the two paths. Packing the
 * items also counts them and the user media, so the media list has to be written before the user
 * blocks and before control entry 2 is corrected. Each append is held to a total size cap, and a
 * failed step drops the whole result.
 */
#include "MediaDataBuilder.h"

#include "MediaInfo.h"
#include "RunLengthCodec.h"
#include "Vazo3File.h"
#include "Vazo3Layout.h"
#include "common/Bytes.h"
#include "common/Limits.h"

#include <cstring>

namespace quillon::vazo3 {

namespace {

std::optional<std::vector<uint8_t>> readRecord(const Vazo3File &file, const MediaItem &item)
{
    std::vector<uint8_t> record(item.length);
    if (!file.readAt(item.recordOffset, record.data(), record.size()))
        return std::nullopt;
    return record;
}

} // namespace

// Both slash styles end the directory part, which is kept as it is. For example "dir/xyz1234a.abc"
// has a 12-character name and gives "dir/base1234.med".
std::string MediaDataBuilder::medPathFor(const std::string &cipPath)
{
    const size_t slash = cipPath.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (cipPath.size() - nameStart != 12)
        return {};
    return cipPath.substr(0, nameStart) + "base" + cipPath.substr(nameStart + 3, 4) + ".med";
}

std::optional<std::vector<uint8_t>> MediaDataBuilder::build(const std::string &cipPath,
                                                            const std::string &medPath)
{
    auto cip = Vazo3File::openCip(cipPath);
    if (!cip)
        return std::nullopt;
    uint8_t header[kFileHeaderSize];
    const auto version = cip->checkHeader(Vazo3File::kAnyVersion, header);
    if (!version)
        return std::nullopt;

    std::optional<Vazo3File> med;
    // The MED file has to match the version found in the CIP header; a mismatch or failed check
    // leaves med empty and the CIP file is used alone.
    if (!medPath.empty())
        med = Vazo3File::openMed(medPath, *version);
    if (med) {
        uint8_t medHeader[kFileHeaderSize];
        if (!med->checkHeader(*version, medHeader))
            med.reset();
        else if (*version == Vazo3File::kVersion31)
            std::memcpy(header, medHeader, sizeof header);
    }
    const bool mainIsMed = med && *version == Vazo3File::kVersion31;
    const Vazo3File &main = mainIsMed ? *med : *cip;

    std::vector<uint8_t> out;
    MediaDataBuilder builder(out);
    if (!builder.append(header, sizeof header)
        || !builder.append(main.control().bytes().data(), kControlHeaderSize)
        || !builder.appendBlock(main, 1))
        return std::nullopt;
    const size_t mediaBlockStart = out.size();
    // Merging applies only to "3.0" with a usable MED file; in the other cases the list comes from
    // the main file alone.
    const bool mediaBlock = *version == Vazo3File::kVersion30 && med
        ? builder.appendMergedMediaBlock(*cip, *med)
        : builder.appendMediaBlock(main);
    if (!mediaBlock)
        return std::nullopt;
    const uint64_t mediaBlockLength = out.size() - mediaBlockStart;
    // The order of kKeptBlocks is part of the format: readers compute a block's position from the
    // sizes of those before it.
    for (int n : kKeptBlocks) {
        if (!builder.appendBlock(main, n))
            return std::nullopt;
    }

    // User blocks follow the main block of the MED file when it is open, else of the CIP file,
    // in file order, one per user medium.
    Vazo3File &users = med ? *med : *cip;
    // _userMedia was counted while the media list was packed. The file here can be the same object
    // as main, and nextUserBlock() moves its current control header on, so the main blocks must
    // all be written by now.
    for (uint32_t i = 0; i < builder._userMedia; ++i) {
        if (!users.nextUserBlock() || !builder.appendUserBlock(users))
            return std::nullopt;
    }
    // The MED path is stored even when that file was not used. An empty path still takes five
    // bytes, a length of 1 and the zero, so a reader can step over it.
    if (!builder.appendPath(cipPath) || !builder.appendPath(medPath))
        return std::nullopt;

    // The copied header still describes the unpacked list of the source file, while readers need
    // the packed length and the number of items kept. The pointer is taken after the last append,
    // because growing the vector could move its storage.
    uint8_t *entry = out.data() + kFileHeaderSize + 8 * (kMediaBlock - 1);
    storeU16(entry, builder._itemCount);
    storeU32(entry + 4, static_cast<uint32_t>(mediaBlockLength));
    return out;
}

bool MediaDataBuilder::grow(uint64_t bytes) const
{
    // The first comparison keeps the sum in the second from wrapping for a huge length.
    return bytes <= limits::kMediaDataBytes && _out.size() + bytes <= limits::kMediaDataBytes;
}

bool MediaDataBuilder::append(const void *bytes, uint64_t length)
{
    if (!grow(length))
        return false;
    const auto *p = static_cast<const uint8_t *>(bytes);
    _out.insert(_out.end(), p, p + length);
    return true;
}

bool MediaDataBuilder::appendBlock(const Vazo3File &file, int n)
{
    // The size is tested before the file appends directly to the buffer, as this path bypasses
    // append().
    return grow(file.control().size(n)) && file.appendBlock(n, _out);
}

void MediaDataBuilder::countUserMedium(uint16_t number, uint32_t hint)
{
    // Consecutive items of one user medium share one user block.
    if (!(hint & kUserMediumHint))
        return;
    // MediaData::userMediaCount() repeats this rule on the finished data, so both must change
    // together or the paths will be looked for in the wrong place.
    if (!_previousUser || number != _previousUserNumber)
        ++_userMedia;
    _previousUser = true;
    _previousUserNumber = number;
}

bool MediaDataBuilder::appendItem(std::vector<uint8_t> record)
{
    // The count is stored in 16 bits in control entry 2, so a list that would exceed it fails the
    // build.
    if (_itemCount == UINT16_MAX)
        return false;
    std::vector<uint8_t> packed;
    // The record must hold at least kHeadSize bytes, as its body length is found by subtraction.
    // The reservation only avoids regrowth.
    packed.reserve(8 + kHeadSize + 3 * (record.size() - kHeadSize) + 1);
    packed.resize(8);
    packed.insert(packed.end(), record.begin(), record.begin() + kHeadSize);
    RunLengthCodec::encode(std::span(record).subspan(kHeadSize), packed);
    packed.push_back(0);
    // P leaves out the two length words: a body that packs to 100 bytes gives 46 + 100 + 1 = 147.
    storeU32(packed.data(), static_cast<uint32_t>(packed.size() - 8));
    storeU32(packed.data() + 4, static_cast<uint32_t>(record.size()));
    countUserMedium(loadU16(record.data() + kMemberNumber), loadU32(record.data() + kMemberHint));
    ++_itemCount;
    return append(packed.data(), packed.size());
}

bool MediaDataBuilder::appendMediaBlock(const Vazo3File &file)
{
    const auto info = MediaInfo::read(file);
    uint8_t start[8];
    // The size word keeps the unpacked block size from the file; the packed length goes only into
    // control entry 2.
    storeU32(start, info ? info->blockSize() : 0);
    if (!info || !file.readAt(info->blockOffset(), start + 4, 4) || !append(start, sizeof start))
        return false;
    for (const MediaItem &item : info->items()) {
        auto record = readRecord(file, item);
        if (!record || !appendItem(std::move(*record)))
            return false;
    }
    return true;
}

// Format "3.0" with a MED file: the MED list in order; a user medium is taken from the MED file
// as it is; any other medium stays only when the CIP file has one of the same number, and is
// then the CIP record with the hint bits and medium strings of the MED record.
bool MediaDataBuilder::appendMergedMediaBlock(const Vazo3File &cip, const Vazo3File &med)
{
    const auto cipInfo = MediaInfo::read(cip);
    const auto medInfo = MediaInfo::read(med);
    if (!cipInfo || !medInfo)
        return false;

    std::vector<std::vector<uint8_t>> records;
    // Counts the block as if unpacked: 4 leading bytes, then a length word and the record for each
    // medium. Records of 500 and 600 bytes give 4 + 504 + 604 = 1112.
    uint64_t sizeWord = 4;
    for (const MediaItem &medItem : medInfo->items()) {
        std::optional<std::vector<uint8_t>> record;
        if (medItem.hint & kUserMediumHint) {
            record = readRecord(med, medItem);
        } else if (const MediaItem *cipItem = cipInfo->find(medItem.number)) {
            // The copies below use fixed offsets, so a record too short for them fails the build
            // instead of being skipped.
            if (cipItem->length < kOptimizeBlocksOffset || medItem.length < kStringsEnd)
                return false;
            record = readRecord(cip, *cipItem);
            const auto medRecord = readRecord(med, medItem);
            if (!record || !medRecord)
                return false;
            std::memcpy(record->data() + kMemberHint, medRecord->data() + kMemberHint, 4);
            std::memcpy(record->data() + kStringsOffset, medRecord->data() + kStringsOffset,
                        kStringsEnd - kStringsOffset);
        } else {
            continue;
        }
        if (!record)
            return false;
        sizeWord += 4 + record->size();
        records.push_back(std::move(*record));
    }

    uint8_t start[8];
    storeU32(start, static_cast<uint32_t>(sizeWord));
    // The sum is kept in 64 bits and tested here, so a size word cut to 32 bits is not appended.
    if (sizeWord > UINT32_MAX || !cip.readAt(cipInfo->blockOffset(), start + 4, 4)
        || !append(start, sizeof start))
        return false;
    // Items are packed in a second pass because the size word in front of them is known only once
    // the merged list is complete.
    for (auto &record : records) {
        if (!appendItem(std::move(record)))
            return false;
    }
    return true;
}

bool MediaDataBuilder::appendUserBlock(const Vazo3File &file)
{
    uint8_t prefix[kUserBlockPrefix];
    // Two bytes of number and four of length put the control header 6 bytes into the block, where
    // readers expect it.
    storeU16(prefix, file.userNumber());
    storeU32(prefix + 2, file.userLength());
    if (!append(prefix, sizeof prefix) || !append(file.control().bytes().data(), kControlHeaderSize))
        return false;
    for (int n : kKeptUserBlocks) {
        if (!appendBlock(file, n))
            return false;
    }
    return true;
}

bool MediaDataBuilder::appendPath(const std::string &path)
{
    uint8_t length[4];
    storeU32(length, static_cast<uint32_t>(path.size() + 1));
    return append(length, sizeof length) && append(path.c_str(), path.size() + 1);
}

} // namespace quillon::vazo3
