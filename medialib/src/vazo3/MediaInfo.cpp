/*
 * Walks the length-prefixed records of a media block and notes where each one lies, keeping just
 * the number and hint from its head. One malformed item rejects the whole block, so a returned
 * list is complete. find then searches that list in file order.
 */
#include "MediaInfo.h"

#include "Vazo3File.h"
#include "Vazo3Layout.h"
#include "common/Bytes.h"
#include "common/Limits.h"

namespace quillon::vazo3 {

std::optional<MediaInfo> MediaInfo::read(const Vazo3File &file)
{
    MediaInfo info;
    info._blockOffset = file.blockOffset(kMediaBlock);
    info._blockSize = file.control().size(kMediaBlock);
    const uint16_t count = file.control().count(kMediaBlock);
    if (count == 0 || info._blockSize == 0)
        return std::nullopt;
    const uint64_t end = info._blockOffset + info._blockSize;
    uint64_t pos = info._blockOffset + 4;
    info._items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        uint8_t bytes[4 + kMemberHint + 4];
        if (pos + 4 > end || !file.readAt(pos, bytes, 4))
            return std::nullopt;
        MediaItem item;
        item.length = loadU32(bytes);
        item.recordOffset = pos + 4;
        // The length must cover a head and stay inside the block before the longer read, which
        // starts again at pos so that both members sit at 4 plus their record offset.
        if (item.length < kHeadSize || item.length > limits::kMediumRecordBytes
            || item.recordOffset + item.length > end
            || !file.readAt(pos, bytes, sizeof bytes))
            return std::nullopt;
        item.number = loadU16(bytes + 4 + kMemberNumber);
        item.hint = loadU32(bytes + 4 + kMemberHint);
        info._items.push_back(item);
        // With pos 104 and length 50, the record starts at 108 and the next length field is at
        // 158.
        pos = item.recordOffset + item.length;
    }
    return info;
}

const MediaItem *MediaInfo::find(uint16_t number) const
{
    for (const auto &item : _items) {
        if (item.number == number)
            return &item;
    }
    return nullptr;
}

} // namespace quillon::vazo3
