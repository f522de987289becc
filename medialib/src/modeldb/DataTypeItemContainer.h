#pragma once

#include "DataAbstract.h"
#include "DataItem.h"

#include <memory>
#include <vector>

namespace quillon {

// An item list: list ID, item count, an unused word, then the items (ID, size, data).
class DataTypeItemContainer : public DataAbstract
{
public:
    DataTypeItemContainer() = default;
    uint64_t DecodeBinary(DecodeSource &source, uint64_t offset) override;

    const std::vector<std::unique_ptr<DataItem>> &GetItemList() const { return _items; }
    // The first item with the ID, or nullptr.
    const DataItem *findItem(uint16_t id) const;

private:
    uint16_t _listId = 0;
    std::vector<std::unique_ptr<DataItem>> _items;
};

} // namespace quillon
