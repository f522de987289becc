/*
 * Finds items, blocks and paths in a media data image by walking its own headers; no position is
 * cached, so a lookup starts again from the main control header. Block sizes in that header lead
 * to the user blocks, the item list tells how many user blocks there are, and their sizes lead to
 * the stored paths at the end. A change to item numbers or user bits can therefore move the place
 * where the paths are looked for. Failures come back as empty optionals, null pointers, empty text
 * or a zero count.
 */
#include "MediaData.h"

#include "RunLengthCodec.h"
#include "common/Limits.h"

#include <cstring>

namespace quillon::vazo3 {

MediaData MediaData::trusted(const void *data)
{
    if (!data)
        return MediaData(nullptr, 0);
    // Measure with an unbounded view: the structure itself says where everything ends.
    MediaData unbounded(static_cast<uint8_t *>(const_cast<void *>(data)), UINT64_MAX / 4);
    uint64_t end = 0;
    // The MED path is the last thing in the data, so its end is the total size. The quarter-range
    // size above passes the bounds checks while leaving room to add 32-bit lengths to a position
    // without wrapping.
    if (const auto paths = unbounded.pathsStart()) {
        uint64_t next = 0;
        if (unbounded.pathAt(*paths, &next) && unbounded.pathAt(next, &end))
            return MediaData(unbounded._data, end);
    }
    return MediaData(nullptr, 0);
}

std::string MediaData::formatVersion() const
{
    if (!view().has(9, 3))
        return {};
    return std::string(reinterpret_cast<const char *>(_data + 9), 3);
}

std::optional<ControlHeader> MediaData::controlAt(uint64_t position) const
{
    if (!view().has(position, kControlHeaderSize))
        return std::nullopt;
    return ControlHeader(_data + position);
}

uint16_t MediaData::mediumCount() const
{
    const auto control = mainControl();
    return control ? control->count(2) : 0;
}

// Positions count from 1 in list order and are not medium numbers; 0 or a position past the count
// yields nothing.
std::optional<MediaData::Item> MediaData::item(uint16_t position) const
{
    std::optional<Item> found;
    forEachItem([&](uint16_t p, const Item &it) {
        if (p != position)
            return true;
        found = it;
        return false;
    });
    return found;
}

std::optional<std::vector<uint8_t>> MediaData::unpack(const Item &it) const
{
    // The record length comes from the data itself, so it is capped before it sizes an allocation.
    if (it.unpacked > limits::kMediumRecordBytes || !view().has(it.head, it.packed))
        return std::nullopt;
    std::vector<uint8_t> record(it.unpacked);
    std::memcpy(record.data(), _data + it.head, kHeadSize);
    size_t written = 0;
    // The head is stored unpacked and only the rest is decoded. With P = 400 and N = 1000, 354
    // input bytes, the closing zero included, must yield exactly 954 bytes.
    const std::span<const uint8_t> body(_data + it.head + kHeadSize, it.packed - kHeadSize);
    if (!RunLengthCodec::decode(body, std::span(record).subspan(kHeadSize), written)
        || written != record.size() - kHeadSize)
        return std::nullopt;
    return record;
}

std::optional<uint64_t> MediaData::blockPosition(uint64_t controlPosition, int n) const
{
    const auto control = controlAt(controlPosition);
    const auto offset = control ? control->keptBlockOffset(n) : std::nullopt;
    // Only the start is checked here, and it may equal the view's size; a caller that reads the
    // block has to check its length too.
    if (!offset || controlPosition + *offset > _size)
        return std::nullopt;
    return controlPosition + *offset;
}

std::optional<uint64_t> MediaData::userBlockSize(uint64_t position) const
{
    // The size is derived from the block's control header, not from the length stored in its
    // prefix.
    const auto control = controlAt(position + kUserBlockPrefix);
    return control ? std::optional(control->keptUserBlockSize()) : std::nullopt;
}

uint32_t MediaData::userMediaCount() const
{
    uint32_t count = 0;
    bool previousUser = false;
    uint16_t previousNumber = 0;
    forEachItem([&](uint16_t, const Item &it) {
        const uint16_t number = view().u16(it.head + kMemberNumber);
        if (view().u32(it.head + kMemberHint) & kUserMediumHint) {
            // Must count exactly as MediaDataBuilder::countUserMedium does, because the builder
            // wrote one user block per counted run. Items without the user bit do not end a run:
            // user 7, plain 3, user 7 counts as one.
            if (!previousUser || number != previousNumber)
                ++count;
            previousUser = true;
            previousNumber = number;
        }
        return true;
    });
    return count;
}

std::optional<uint64_t> MediaData::userBlockOffset(uint16_t mediumNumber) const
{
    auto pos = userBlocksStart();
    const uint32_t count = userMediaCount();
    for (uint32_t i = 0; pos && i < count; ++i) {
        if (!view().has(*pos, kUserBlockHeader))
            return std::nullopt;
        if (view().u16(*pos) == mediumNumber)
            return pos;
        const auto size = userBlockSize(*pos);
        if (!size)
            return std::nullopt;
        pos = *pos + *size;
    }
    return std::nullopt;
}

std::optional<uint64_t> MediaData::userBlocksSize() const
{
    const auto start = userBlocksStart();
    if (!start)
        return std::nullopt;
    uint64_t pos = *start;
    const uint32_t count = userMediaCount();
    for (uint32_t i = 0; i < count; ++i) {
        const auto size = userBlockSize(pos);
        // Without user media the loop is skipped and the size is 0, so the paths start right at
        // userBlocksStart().
        if (!size || pos + *size > _size)
            return std::nullopt;
        pos += *size;
    }
    return pos - *start;
}

std::optional<uint64_t> MediaData::pathsStart() const
{
    const auto start = userBlocksStart();
    const auto size = userBlocksSize();
    if (!start || !size)
        return std::nullopt;
    return *start + *size;
}

// A stored path: 32-bit length with the terminator, then the text and its zero.
const char *MediaData::pathAt(uint64_t position, uint64_t *next) const
{
    if (!view().has(position, 4))
        return nullptr;
    const uint32_t length = view().u32(position);
    // A zero length is refused first, since the terminator check would otherwise look at the
    // length field itself. The text "a.cip" has length 6, so the next path starts 10 bytes on.
    if (length == 0 || !view().has(position + 4, length) || _data[position + 4 + length - 1] != 0)
        return nullptr;
    if (next)
        *next = position + 4 + length;
    return reinterpret_cast<const char *>(_data + position + 4);
}

const char *MediaData::cipPath() const
{
    const auto start = pathsStart();
    return start ? pathAt(*start, nullptr) : nullptr;
}

const char *MediaData::medPath() const
{
    const auto start = pathsStart();
    uint64_t next = 0;
    return start && pathAt(*start, &next) ? pathAt(next, nullptr) : nullptr;
}

} // namespace quillon::vazo3
