/*
 * Reads a directory entry's type and block offset, creates the matching block object and decodes
 * it before handing it over.
 */
#include "DataTypeFactory.h"

#include "DataTypeLevel0.h"
#include "DataTypeLevel1.h"

namespace quillon {

std::unique_ptr<DataTypeAbstract> DataTypeFactory::CreateDataType(DecodeSource &source,
                                                                  uint64_t entryOffset)
{
    const uint16_t type = source.u16(entryOffset);
    // Counted from the start of the file, not from the entry; the rest of the 16-byte entry is not
    // read.
    const uint32_t blockOffset = source.u32(entryOffset + 2);
    std::unique_ptr<DataTypeAbstract> block;
    if (type == 1 || type == 3)
        block = std::make_unique<DataTypeLevel0>();
    else if (type == 2)
        block = std::make_unique<DataTypeLevel1>();
    else
        throw DecodeError{};
    block->setBlockType(type);
    block->DecodeBinary(source, blockOffset);
    return block;
}

} // namespace quillon
