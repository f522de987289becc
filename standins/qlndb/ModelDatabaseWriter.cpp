/*
 * Collects items through the setters and turns them into one database image in bytes(). Setters
 * append in call order and do not look for an earlier item with the same ID, so a repeated call
 * adds a duplicate. Offsets are not known while the directory and key table are written, so both
 * get zeros first and are patched once the positions are known. keySize must be set before page
 * sizes are added, as their keys are encoded at that moment.
 */
#include "ModelDatabaseWriter.h"

#include "ByteWriter.h"

namespace quillon::fixture {

namespace {

std::vector<uint8_t> little(uint32_t value, int width)
{
    std::vector<uint8_t> out;
    // Bytes past the fourth are zero, which avoids shifting a 32-bit value by 32 or more; a width
    // below 4 drops the high bytes.
    for (int i = 0; i < width; ++i)
        out.push_back(i < 4 ? static_cast<uint8_t>(value >> (8 * i)) : 0);
    return out;
}

void writeList(ByteWriter &w, const ModelDatabaseWriter::ItemList &list)
{
    w.u16(list.listId).u16(static_cast<uint16_t>(list.items.size())).u16(0);
    for (const auto &item : list.items)
        w.u16(item.id).u16(static_cast<uint16_t>(item.data.size())).bytes(item.data);
}

} // namespace

void ModelDatabaseWriter::capability16(uint16_t id, uint16_t value)
{
    capabilities.items.push_back({id, little(value, 2)});
}

void ModelDatabaseWriter::capability32(uint16_t id, uint32_t value)
{
    capabilities.items.push_back({id, little(value, 4)});
}

void ModelDatabaseWriter::trays(const std::vector<std::pair<uint16_t, uint16_t>> &entries)
{
    ByteWriter w;
    // A leading zero word puts the pairs at offset 2: {2, 1} gives 00 00 02 00 01 00.
    w.u16(0);
    for (const auto &[source, tray] : entries)
        w.u16(source).u16(tray);
    capabilities.items.push_back({544, w.take()});
}

void ModelDatabaseWriter::margins(uint16_t item, const std::vector<std::vector<uint16_t>> &entries)
{
    ByteWriter w;
    w.u16(0);
    for (const auto &entry : entries) {
        for (uint16_t v : entry)
            w.u16(v);
    }
    sizes.items.push_back({item, w.take()});
}

void ModelDatabaseWriter::rollWidths(uint16_t item, const std::vector<uint16_t> &widths)
{
    ByteWriter w;
    w.u16(static_cast<uint16_t>(widths.size()));
    for (uint16_t width : widths)
        w.u16(width);
    sizes.items.push_back({item, w.take()});
}

void ModelDatabaseWriter::defaultSize(uint16_t sizeID)
{
    sizes.items.push_back({133, little(sizeID, 2)});
}

void ModelDatabaseWriter::pageSize(uint16_t sizeID, const std::vector<uint32_t> &record)
{
    ByteWriter w;
    for (uint32_t v : record)
        w.u32(v);
    pageSizes.push_back({little(sizeID, keySize), ItemList{sizeID, {{100, w.take()}}}});
}

void ModelDatabaseWriter::userSizes(const std::vector<std::vector<uint32_t>> &entries)
{
    ByteWriter w;
    w.u16(static_cast<uint16_t>(entries.size()));
    for (const auto &entry : entries) {
        // An entry takes 18 bytes; at() throws if it has fewer than five values.
        w.u16(static_cast<uint16_t>(entry.at(0)));
        for (size_t i = 1; i < 5; ++i)
            w.u32(entry.at(i));
    }
    pageSizes.push_back({little(19, keySize), ItemList{19, {{1, w.take()}}}});
}

std::vector<uint8_t> ModelDatabaseWriter::bytes(std::vector<size_t> *blockOffsets) const
{
    constexpr uint16_t kBlocks = 3;
    ByteWriter w;
    w.text(signature, 8).text(version, 4).text("QLN1", 4).text("quillon test model database", 32).zeros(16);
    w.u16(kBlocks);
    // The header takes 64 bytes and the count 2, so the directory starts at 66 and the first block
    // at 66 + 3 * 16 = 114.
    const size_t directory = w.size();
    for (uint16_t type : {1, 2, 3})
        w.u16(type).u32(0).zeros(10);

    std::vector<size_t> offsets;
    // Type 1.
    offsets.push_back(w.size());
    writeList(w, capabilities);
    // Type 2: its item lists follow the key table.
    offsets.push_back(w.size());
    w.u16(0).u16(static_cast<uint16_t>(pageSizes.size())).u16(keySize);
    const size_t keyTable = w.size();
    for (const auto &key : pageSizes)
        w.bytes(key.key).u32(0);
    for (size_t i = 0; i < pageSizes.size(); ++i) {
        // With keySize 2 an entry takes 6 bytes, so the second key's offset field is at keyTable +
        // 8. Offsets count from the start of the file.
        w.patchU32(keyTable + i * (keySize + 4u) + keySize, static_cast<uint32_t>(w.size()));
        writeList(w, pageSizes[i].list);
    }
    // Type 3.
    offsets.push_back(w.size());
    writeList(w, sizes);

    // Offsets were pushed in the order of the directory's types; the + 2 skips the type word.
    for (size_t i = 0; i < offsets.size(); ++i)
        w.patchU32(directory + 16 * i + 2, static_cast<uint32_t>(offsets[i]));
    if (blockOffsets)
        *blockOffsets = offsets;
    return w.take();
}

} // namespace quillon::fixture
