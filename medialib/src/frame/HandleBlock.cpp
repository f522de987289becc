/*
 * Finds sections through the header alone: word 0 is the offset of the first section and words 1
 * to 6 are the section sizes in storage order. The database and CPCA accessors map a database
 * number to an identifier and go through section().
 */
#include "HandleBlock.h"

#include "common/Bytes.h"

namespace quillon {

int HandleBlock::wordOf(uint16_t identifier)
{
    switch (identifier) {
    case QLN_SECTION_MEDIA_DB1: return 1;
    case QLN_SECTION_MEDIA_DB2: return 2;
    case QLN_SECTION_MODEL_DB: return 3;
    case QLN_SECTION_CPCA_TABLE1: return 4;
    case QLN_SECTION_CPCA_TABLE2: return 5;
    case QLN_SECTION_CUSTOM_MEDIA: return 6;
    default: return 0;
    }
}

uint32_t HandleBlock::word(int index) const
{
    return loadNative32(_block + 4 * index);
}

std::span<uint8_t> HandleBlock::section(uint16_t identifier) const
{
    const int index = wordOf(identifier);
    // The null check must come before word(), which reads the block.
    if (!_block || index == 0 || word(index) == 0)
        return {};
    // With word 0 = 28 and sizes 100, 0 and 50, the section of word 3 starts at 28 + 100 + 0 =
    // 128. The 64-bit sum cannot wrap.
    uint64_t offset = word(0);
    for (int i = 1; i < index; ++i)
        offset += word(i);
    return std::span<uint8_t>(_block + offset, word(index));
}

std::optional<vazo3::MediaData> HandleBlock::mediaDatabase(uint16_t database) const
{
    if (database != 1 && database != 2)
        return std::nullopt;
    const auto bytes = section(database);
    if (bytes.empty())
        return std::nullopt;
    return vazo3::MediaData(bytes.data(), bytes.size());
}

std::span<uint8_t> HandleBlock::cpcaTable(uint16_t database) const
{
    if (database != 1 && database != 2)
        return {};
    return section(database == 1 ? QLN_SECTION_CPCA_TABLE1 : QLN_SECTION_CPCA_TABLE2);
}

} // namespace quillon
