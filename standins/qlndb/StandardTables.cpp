/*
 * Produces the named tables that fill the table blocks. standardTableFile() asks for the names of
 * a block, makes one table per name and wraps them in a single file. Most tables are a readable
 * label plus filler, so a test can see where a table came from; the names picked by
 * standardTableIsCompressed() get a CSC chunk instead, which depends on the block alone.
 */
#include "StandardTables.h"

#include "Hbc2FileWriter.h"

namespace quillon::fixture {

std::vector<std::string> standardTableNames(int block)
{
    switch (block) {
    case 3: return {"x_4x4", "x_2x2", "x_4x2"};
    case 4: return {"x_srgb_per", "x_srgb_sat", "x_srgb_col", "x_srgb_col_eco", "x_std", "x_kkeep"};
    case 14: return {"x_08", "x_10"};
    default: return {"x_std", "x_std_eprn"};
    }
}

bool standardTableIsCompressed(int block, const std::string &name)
{
    // These names must match the spelling in standardTableNames().
    return (block == 4 && name == "x_srgb_sat") || (block == 14 && name == "x_10");
}

CscChunk standardChunk(int block)
{
    CscChunk c;
    const bool type2 = block == 4;
    c.version = type2 ? "0011" : "0012";
    c.valueType = type2 ? 6 : 8;
    c.device = type2 ? 37 : 48;
    c.outputs = 4;
    c.coderWord = type2 ? 0x30303131 : 0x30303132;
    c.grid = CscChunkWriter::evenGrid();
    const uint16_t top = type2 ? 1023 : 4095;
    for (uint32_t ch = 0; ch < c.outputs; ++ch) {
        std::vector<uint16_t> values;
        // Channel 1 at p = 271 gives 97 + 20 + 3 = 120. The largest value is 594.
        for (uint32_t p = 0; p < 4096; ++p)
            values.push_back(static_cast<uint16_t>((ch * 97 + (p / 256) * 20 + (p % 16 == 15 ? 3 : 0)) % (top + 1)));
        c.sequences.push_back(values);
    }
    return c;
}

std::vector<uint8_t> standardTable(const std::string &source, int block, int index, const std::string &name)
{
    if (standardTableIsCompressed(block, name))
        return CscChunkWriter::write(standardChunk(block));
    const std::string label = source + " " + std::to_string(block) + "." + std::to_string(index) + " " + name;
    std::vector<uint8_t> out(label.begin(), label.end());
    // The filler is 40 to 46 bytes long, depending on the label: "user 100 3.1 x_4x4" has 18
    // characters, so 44 bytes follow.
    for (size_t i = 0; i < 40 + label.size() % 7; ++i)
        out.push_back(static_cast<uint8_t>(i * 7 + block));
    return out;
}

std::vector<uint8_t> standardTableFile(const std::string &source, int block, int index)
{
    Hbc2File file;
    for (const std::string &name : standardTableNames(block))
        file.entries.push_back({name, standardTable(source, block, index, name)});
    return Hbc2FileWriter::write(file);
}

} // namespace quillon::fixture
