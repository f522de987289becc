#pragma once

#include "DataAbstract.h"

namespace quillon {

// A block of the model database's directory: 1 capabilities, 2 page sizes (keyed), 3 sizes.
class DataTypeAbstract : public DataAbstract
{
public:
    uint16_t blockType() const { return _blockType; }
    void setBlockType(uint16_t type) { _blockType = type; }

private:
    uint16_t _blockType = 0;
};

} // namespace quillon
