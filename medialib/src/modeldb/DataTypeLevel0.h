#pragma once

#include "DataTypeAbstract.h"
#include "DataTypeItemContainer.h"

namespace quillon {

// A block that is one item list (capabilities, sizes).
class DataTypeLevel0 final : public DataTypeAbstract, public DataTypeItemContainer
{
public:
    DataTypeLevel0() = default;
    uint64_t DecodeBinary(DecodeSource &source, uint64_t offset) override
    {
        return DataTypeItemContainer::DecodeBinary(source, offset);
    }
};

} // namespace quillon
