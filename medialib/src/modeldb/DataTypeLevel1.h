#pragma once

#include "DataTypeAbstract.h"
#include "DataTypeItemContainer.h"

#include <memory>
#include <vector>

namespace quillon {

// A keyed block: block ID, key count K, key size Z, then K entries of a key and the file offset
// of the key's item list.
class DataTypeLevel1 final : public DataTypeAbstract
{
public:
    DataTypeLevel1() = default;
    uint64_t DecodeBinary(DecodeSource &source, uint64_t offset) override;

    const std::vector<uint32_t> &keys() const { return _keys; }
    // The item list of the first entry with the key, or nullptr.
    const DataTypeItemContainer *findList(uint32_t key) const;

private:
    uint16_t _blockId = 0;
    std::vector<uint32_t> _keys;
    std::vector<std::unique_ptr<DataTypeItemContainer>> _lists;
};

} // namespace quillon
