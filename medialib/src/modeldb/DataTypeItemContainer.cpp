/*
 * Decodes a list of variable-length items by walking from one to the next, and finds items by ID
 * with a linear search.
 */
#include "DataTypeItemContainer.h"

namespace quillon {

uint64_t DataTypeItemContainer::DecodeBinary(DecodeSource &source, uint64_t offset)
{
    source.require(offset, 6);
    _listId = source.u16(offset);
    const uint16_t count = source.u16(offset + 2);
    uint64_t pos = offset + 6;
    _items.clear();
    _items.reserve(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t id = source.u16(pos);
        const uint16_t size = source.u16(pos + 2);
        source.require(pos + 4, size);
        // Charged before the copy. Adding the object's own size makes empty items cost something
        // too, so a long list of them still uses up the budget.
        source.spend(size + sizeof(DataItem));
        auto item = std::make_unique<DataItem>(id);
        item->SetData(source.file().at(pos + 4), size);
        _items.push_back(std::move(item));
        pos += 4 + uint64_t(size);
    }
    return pos - offset;
}

const DataItem *DataTypeItemContainer::findItem(uint16_t id) const
{
    for (const auto &item : _items) {
        if (item->id() == id)
            return item.get();
    }
    return nullptr;
}

} // namespace quillon
