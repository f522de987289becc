/*
 * Decodes the header and directory of a model database and has the factory build a block for each
 * entry. One bad entry throws and ends the whole decode.
 */
#include "DataBinaryFile.h"

#include "DataTypeFactory.h"

namespace quillon {

namespace {
constexpr uint64_t kDirectoryEntrySize = 16;
} // namespace

uint64_t DataBinaryFile::DecodeBinary(DecodeSource &source, uint64_t offset)
{
    _header.DecodeBinary(source, offset);
    const uint16_t count = source.u16(offset + 64);
    const uint64_t directory = offset + 66;
    source.require(directory, count * kDirectoryEntrySize);
    _blocks.clear();
    for (uint16_t i = 0; i < count; ++i)
        _blocks.push_back(DataTypeFactory::CreateDataType(source, directory + i * kDirectoryEntrySize));
    // Covers the header, count and directory, not the blocks they point to: three entries give 66
    // + 48 = 114.
    return 66 + count * kDirectoryEntrySize;
}

const DataTypeAbstract *DataBinaryFile::firstBlock(uint16_t type) const
{
    for (const auto &block : _blocks) {
        if (block->blockType() == type)
            return block.get();
    }
    return nullptr;
}

} // namespace quillon
