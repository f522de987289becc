#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillon::fixture {

// Writes a model database: a 64-byte header (signature, version), the block count, a directory
// of 16-byte entries (type, offset) and the blocks, all little-endian:
//   type 1: item list of capabilities (item ID = capability) and the tray table (item 544)
//   type 2: keyed block of page sizes (key = page-size ID, item 100 = record; key 19 = user
//           sizes)
//   type 3: item list of margins (129, 130), roll widths (131, 132), default size (133)
// An item list is list ID, item count, an unused word, then items (ID, size, data).
class ModelDatabaseWriter
{
public:
    struct Item
    {
        uint16_t id;
        std::vector<uint8_t> data;
    };
    struct ItemList
    {
        uint16_t listId = 0;
        std::vector<Item> items;
    };
    struct Key
    {
        std::vector<uint8_t> key; // keySize bytes
        ItemList list;
    };

    std::string signature = "QLNMODEL";
    std::string version = "0102";
    ItemList capabilities;
    ItemList sizes;
    uint16_t keySize = 2;
    std::vector<Key> pageSizes;

    void capability16(uint16_t id, uint16_t value);
    void capability32(uint16_t id, uint32_t value);
    // Item 544: paper-source bit and tray ID pairs.
    void trays(const std::vector<std::pair<uint16_t, uint16_t>> &entries);
    // Items 129 / 130: paper-source bit and four margins.
    void margins(uint16_t item, const std::vector<std::vector<uint16_t>> &entries);
    // Items 131 / 132: the count word, then the widths.
    void rollWidths(uint16_t item, const std::vector<uint16_t> &widths);
    void defaultSize(uint16_t sizeID);
    // Key sizeID with item 100 holding the record values.
    void pageSize(uint16_t sizeID, const std::vector<uint32_t> &record);
    // Key 19: count, then per entry paper-source bit, minimum width and height, maximum width and
    // height.
    void userSizes(const std::vector<std::vector<uint32_t>> &entries);

    // Blocks in the order 1, 2, 3. blockOffsets, when given, receives where each block starts.
    std::vector<uint8_t> bytes(std::vector<size_t> *blockOffsets = nullptr) const;
};

} // namespace quillon::fixture
