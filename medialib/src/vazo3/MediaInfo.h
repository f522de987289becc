#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace quillon::vazo3 {

class Vazo3File;

// The media items of one file's media block (block 2): where each item's record lies and the
// two head members needed to merge and count them.
struct MediaItem
{
    uint16_t number = 0;
    uint32_t hint = 0;
    uint64_t recordOffset = 0; // file offset of the record, after its length field
    uint32_t length = 0;       // N, at least the 46 bytes of the head
};

class MediaInfo
{
public:
    // Nothing when the block has no items, a size of 0, or an item that is shorter than a head
    // or does not lie inside the block.
    static std::optional<MediaInfo> read(const Vazo3File &file);

    uint64_t blockOffset() const { return _blockOffset; }
    uint32_t blockSize() const { return _blockSize; }
    const std::vector<MediaItem> &items() const { return _items; }
    // The first item with the medium number, or nullptr.
    const MediaItem *find(uint16_t number) const;

private:
    uint64_t _blockOffset = 0;
    uint32_t _blockSize = 0;
    std::vector<MediaItem> _items;
};

} // namespace quillon::vazo3
