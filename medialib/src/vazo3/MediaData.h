#pragma once

#include "ControlHeader.h"
#include "common/ByteView.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon::vazo3 {

// A view over media data (see MediaDataBuilder for the layout). Every position is checked
// against the view's size before it is read, so a view over a handle block's section never
// reads outside the section.
class MediaData
{
public:
    // One medium item of the media block.
    struct Item
    {
        uint64_t head = 0;     // position of the 46-byte head
        uint32_t packed = 0;   // P: head plus packed body plus the zero byte
        uint32_t unpacked = 0; // N: the record's length
    };

    MediaData(uint8_t *data, uint64_t size) : _data(data), _size(size) {}
    // A view over media data of unknown size, which the caller vouches was built by
    // MediaDataBuilder; the size is measured from its own structure.
    static MediaData trusted(const void *data);

    ByteView view() const { return ByteView(_data, _size); }
    uint8_t *data() const { return _data; }
    uint64_t size() const { return _size; }

    // Format version text ("3.0" or "3.1") and the main control header.
    std::string formatVersion() const;
    std::optional<ControlHeader> controlAt(uint64_t position) const;
    std::optional<ControlHeader> mainControl() const { return controlAt(kMainControl); }

    // Number of media items (control entry 2's count) and the item at a list position.
    uint16_t mediumCount() const;
    std::optional<Item> item(uint16_t position) const;
    // Calls visit(position, item) for the items in list order while it returns true; false when
    // an item does not fit the media block.
    template<typename Visit>
    bool forEachItem(Visit &&visit) const;
    // The unpacked record of an item (head and body).
    std::optional<std::vector<uint8_t>> unpack(const Item &item) const;

    // Position of data block 13, 15, 16, 17, 18 or 19 (28: the end of block 19) of the part whose
    // control header is at controlPosition (32 for the main part, a user block's start + 6).
    std::optional<uint64_t> blockPosition(uint64_t controlPosition, int n) const;
    std::optional<uint64_t> userBlocksStart() const { return blockPosition(kMainControl, 28); }
    // Length of the user block at a position (230 plus its kept blocks).
    std::optional<uint64_t> userBlockSize(uint64_t position) const;
    uint32_t userMediaCount() const;
    // Position of the user block of a medium number.
    std::optional<uint64_t> userBlockOffset(uint16_t mediumNumber) const;
    std::optional<uint64_t> userBlocksSize() const;
    // The stored paths; nullptr when they do not fit.
    const char *cipPath() const;
    const char *medPath() const;

    static constexpr uint64_t kMainControl = 32;

private:
    std::optional<uint64_t> pathsStart() const;
    const char *pathAt(uint64_t position, uint64_t *next) const;

    uint8_t *_data = nullptr;
    uint64_t _size = 0;
};

template<typename Visit>
bool MediaData::forEachItem(Visit &&visit) const
{
    const auto control = mainControl();
    if (!control)
        return false;
    const uint64_t start = kDataPartStart + uint64_t(control->size(1));
    const uint64_t end = start + control->size(2);
    if (end > _size)
        return false;
    uint64_t pos = start + 8;
    const uint16_t count = control->count(2);
    for (uint16_t position = 1; position <= count; ++position) {
        if (pos + 8 > end)
            return false;
        Item it;
        it.packed = view().u32(pos);
        it.unpacked = view().u32(pos + 4);
        it.head = pos + 8;
        if (it.packed <= kHeadSize || it.unpacked < kHeadSize || it.head + it.packed > end)
            return false;
        if (!visit(position, it))
            return true;
        pos = it.head + it.packed;
    }
    return true;
}

} // namespace quillon::vazo3
