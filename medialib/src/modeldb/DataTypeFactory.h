#pragma once

#include "DataTypeAbstract.h"

#include <memory>

namespace quillon {

// Makes and decodes the block that a directory entry names.
class DataTypeFactory final
{
public:
    // Directory entry at entryOffset: block type (1 and 3 item lists, 2 keyed), block offset.
    // Throws DecodeError for another type or a block that does not fit.
    static std::unique_ptr<DataTypeAbstract> CreateDataType(DecodeSource &source, uint64_t entryOffset);
};

} // namespace quillon
