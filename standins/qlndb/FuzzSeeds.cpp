/*
 * Generates seed files in two folders, one with table files and one with inputs led by a mode byte
 * and a flags byte. Compressed chunks are described first, given synthetic values if they have
 * none, encoded and wrapped in a table file. Colour tables are sampled from simple functions and
 * prefixed with mode 0 for csc1 or 1 for csc2. The last seed uses mode 2 and joins a csc1 table to
 * a complete table file.
 */
#include "FuzzSeeds.h"

#include "ColourTableWriter.h"
#include "CscChunkWriter.h"
#include "Hbc2FileWriter.h"
#include "StandardModelFolder.h"
#include "StandardTables.h"

#include <algorithm>
#include <filesystem>

namespace quillon::fixture {

namespace {

// Channels 0, 1 and 2 follow mainly r, g and b, and higher channels repeat that cycle. Each gets a
// tenth of the mean mixed in, so full r, g and b give 0.8 + 0.1 = 0.9 and the result stays within
// 0 to 1.
double ramp(uint8_t c, double r, double g, double b)
{
    return (c % 3 == 0 ? r : c % 3 == 1 ? g : b) * 0.8 + 0.1 * (r + g + b) / 3;
}

// Takes the chunk by value because missing sequences are filled in before it is written.
std::vector<uint8_t> chunkFile(CscChunk chunk)
{
    if (chunk.sequences.empty()) {
        const int blocks = (chunk.outputs - 1) / 6 + 1;
        const bool third = chunk.version >= "0030";
        // A type-3 table with the extra byte set codes eight channels.
        const int channels = chunk.controllerType == 3 && chunk.extra ? 8 : chunk.outputs;
        // This must agree with the number of sequences the chunk writer consumes. The type-4 seed
        // has 4 outputs and extra 1, giving 1 x 6 x 1 = 6 sequences of 4096 values.
        const int sequences = third ? blocks * 6 * (chunk.gridPoints == 16 ? chunk.extra : 1) : channels;
        const uint32_t points = uint32_t(chunk.gridPoints) * chunk.gridPoints * chunk.gridPoints;
        for (int s = 0; s < sequences; ++s) {
            std::vector<uint16_t> values;
            for (uint32_t p = 0; p < points; ++p)
                values.push_back(static_cast<uint16_t>((s * 50 + (p / 256) * 30 + (p % 16)) & 0x3FF));
            chunk.sequences.push_back(values);
        }
    }
    Hbc2File file;
    file.entries = {{"x_std", CscChunkWriter::write(chunk)}, {"x_08", {1, 2, 3, 4}}};
    return Hbc2FileWriter::write(file);
}

// Leaves inputs, outputs and gridPoints at their defaults of 3, 4 and 16.
CscChunk chunk(const std::string &version, uint8_t valueType, uint16_t device, uint8_t controller, uint8_t extra = 0)
{
    CscChunk c;
    c.version = version;
    c.valueType = valueType;
    c.device = device;
    c.controllerType = controller;
    c.extra = extra;
    c.grid = CscChunkWriter::evenGrid();
    return c;
}

std::vector<uint8_t> seed(uint8_t mode, uint8_t flags, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> out(2 + body.size());
    out[0] = mode;
    out[1] = flags;
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

} // namespace

void writeFuzzSeeds(const std::string &folder)
{
    const std::string hbc2 = folder + "/hbc2";
    const std::string csc = folder + "/csc";
    std::filesystem::create_directories(hbc2);
    std::filesystem::create_directories(csc);

    writeFile(hbc2 + "/standard-csc2.hbc2", standardTableFile("seed", 4, 1));
    writeFile(hbc2 + "/standard-gamma.hbc2", standardTableFile("seed", 14, 1));
    CscChunk type4 = chunk("0030", 22, 0x0151, 4, 1);
    type4.outputs = 4;
    // Comes after outputs and extra are set, because the heads record the block count and region
    // length computed from them.
    CscChunkWriter::setType4Heads(type4);
    const struct {
        const char *name;
        CscChunk chunk;
    } chunks[] = {
        {"0011", chunk("0011", 6, 37, 2)},
        {"0012-extra", chunk("0012", 8, 48, 3, 1)},
        {"0020-type2", chunk("0020", 22, 72, 2)},
        {"0021-type3", chunk("0021", 23, 80, 3)},
        {"0030-type4", type4},
    };
    for (const auto &c : chunks)
        writeFile(hbc2 + "/" + c.name + ".hbc2", chunkFile(c.chunk));

    // Five points per axis make 125 grid points, one more than a multiple of both 2 and 4, so the
    // packed types 1 and 2 also write a padded last group.
    for (uint8_t type : {0, 1, 2, 3, 7}) {
        const ColourTable t = ColourTableWriter::sampled("csc1", 3, type, {ColourTableWriter::evenAxis(5),
                                                                          ColourTableWriter::evenAxis(5),
                                                                          ColourTableWriter::evenAxis(5)},
                                                         ramp);
        writeFile(csc + "/csc1-type" + std::to_string(type), seed(0, type == 7 ? 4 : 0, ColourTableWriter::write(t)));
    }
    for (const char *mode : {"gray", "blck", "thrh"})
        writeFile(csc + "/csc1-" + std::string(mode), seed(0, 16, ColourTableWriter::mode(mode)));
    for (uint8_t type : {0, 4, 5}) {
        const ColourTable t = ColourTableWriter::sampled("csc2", 6, type, {ColourTableWriter::evenAxis(4),
                                                                          ColourTableWriter::evenAxis(4),
                                                                          ColourTableWriter::evenAxis(4)},
                                                         ramp);
        writeFile(csc + "/csc2-type" + std::to_string(type), seed(1, 3, ColourTableWriter::write(t)));
    }
    // Composition: a csc1 table of 9 points and a type-2 table.
    const ColourTable identity = ColourTableWriter::sampled("csc1", 3, 0, {ColourTableWriter::evenAxis(9),
                                                                          ColourTableWriter::evenAxis(9),
                                                                          ColourTableWriter::evenAxis(9)},
                                                            [](uint8_t c, double r, double g, double b) {
                                                                return c == 0 ? r : c == 1 ? g : b;
                                                            });
    const std::vector<uint8_t> csc1 = ColourTableWriter::write(identity);
    const std::vector<uint8_t> controller = chunkFile(chunk("0011", 6, 37, 2));
    std::vector<uint8_t> body(2 + csc1.size() + controller.size());
    // The length has 16 bits, so the csc1 table must stay below 65536 bytes. Here it is 12 + 54 +
    // 729 x 6 = 4440 bytes, stored as 0x11 0x58.
    body[0] = static_cast<uint8_t>(csc1.size() >> 8);
    body[1] = static_cast<uint8_t>(csc1.size());
    // The inner copy returns the position just after the csc1 table, which is where the table file
    // begins.
    std::copy(controller.begin(), controller.end(), std::copy(csc1.begin(), csc1.end(), body.begin() + 2));
    writeFile(csc + "/compose-type2", seed(2, 0, body));
}

} // namespace quillon::fixture
