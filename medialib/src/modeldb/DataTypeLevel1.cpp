/*
 * Decodes a table of keys that each point to an item list elsewhere in the file, then finds a list
 * by key. Keys and lists are parallel vectors, so an index must mean the same entry in both.
 */
#include "DataTypeLevel1.h"

#include <cstring>

namespace quillon {

uint64_t DataTypeLevel1::DecodeBinary(DecodeSource &source, uint64_t offset)
{
    source.require(offset, 6);
    _blockId = source.u16(offset);
    const uint16_t count = source.u16(offset + 2);
    const uint16_t keySize = source.u16(offset + 4);
    const uint64_t entrySize = uint64_t(keySize) + 4;
    source.require(offset + 6, count * entrySize);

    _keys.clear();
    _lists.clear();
    _keys.reserve(count);
    _lists.reserve(count);
    for (uint64_t pos = offset + 6, i = 0; i < count; ++i, pos += entrySize) {
        // Starts at zero because a raw key under four bytes wide fills only part of it.
        uint32_t key = 0;
        if (keySize == 2) {
            key = source.u16(pos);
        } else if (keySize == 4) {
            key = source.u32(pos);
        } else {
            // Keys of another width are raw bytes; only the first four fit the key.
            std::memcpy(&key, source.file().at(pos), keySize < 4 ? keySize : 4);
        }
        const uint32_t listOffset = source.u32(pos + keySize);
        auto list = std::make_unique<DataTypeItemContainer>();
        // Entries sharing an offset decode the list again and pay for it again from the source's
        // budget.
        list->DecodeBinary(source, listOffset);
        _keys.push_back(key);
        _lists.push_back(std::move(list));
    }
    return 6 + count * entrySize;
}

const DataTypeItemContainer *DataTypeLevel1::findList(uint32_t key) const
{
    for (size_t i = 0; i < _keys.size(); ++i) {
        if (_keys[i] == key)
            return _lists[i].get();
    }
    return nullptr;
}

} // namespace quillon
