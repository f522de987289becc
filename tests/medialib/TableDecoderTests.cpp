// Table files and the decoding of compressed colour-space-conversion tables through hbc2_log:
// the header and directory, stored tables, every chunk generation with both difference codes
// into the three controller layouts, and refused or damaged chunks.
#include "ControllerLayout.h"
#include "CscChunkWriter.h"
#include "Hbc2FileWriter.h"

#include "quillon/quillon.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

Bytes tableFile(std::vector<Hbc2Entry> entries, const std::string &version = "0030")
{
    Hbc2File file;
    file.version = version;
    file.entries = std::move(entries);
    return Hbc2FileWriter::write(file);
}

// Result of both calls. The statuses start as failures, so when the sizing call is refused and the
// second is skipped, status still reads -1.
struct Extracted
{
    int32_t sizeStatus = -1;
    int32_t status = -1;
    uint32_t size = 0;
    Bytes data;
};

// The two calls: size, then the table into a buffer of that size.
Extracted extract(const Bytes &file, const char *name)
{
    Extracted out;
    // The buffer type has no const form, although the file is only meant as input here.
    hbc2t_buffer in{static_cast<uint32_t>(file.size()), const_cast<uint8_t *>(file.data())};
    // A null pointer with length 0 asks for the size only.
    hbc2t_buffer size{0, nullptr};
    out.sizeStatus = hbc2_log(&in, &size, name);
    if (out.sizeStatus != 0)
        return out;
    // The filler makes bytes that the decoder fails to write show up as wrong values instead of
    // passing as zeros.
    out.data.assign(size.length, 0xCD);
    hbc2t_buffer table{size.length, out.data.data()};
    out.status = hbc2_log(&in, &table, name);
    // The length reported by the filling call is kept apart from data.size(), which comes from the
    // sizing call, so tests can compare the two.
    out.size = table.length;
    return out;
}

Extracted extractChunk(const CscChunk &chunk)
{
    return extract(tableFile({{"x_std", CscChunkWriter::write(chunk)}}), "x_std");
}

// Values of a channel over the grid that change smoothly, with a little noise, inside mask.
std::vector<uint16_t> channelValues(uint32_t points, uint32_t grid, uint32_t seed, uint16_t mask)
{
    std::vector<uint16_t> values;
    for (uint32_t p = 0; p < points; ++p) {
        // Splits the point number into grid coordinates, the last one running fastest. With a grid
        // of 16, point 4660 (0x1234) gives h = 1, i = 2, j = 3, k = 4; with three inputs h is 0.
        const uint32_t k = p % grid, j = (p / grid) % grid, i = (p / (grid * grid)) % grid, h = p / (grid * grid * grid);
        // The product wraps at 32 bits and the shift keeps its top three bits, so the noise runs
        // from 0 to 7 and is the same in each run.
        const uint32_t noise = ((p + seed) * 2654435761u) >> 29;
        // The mask can wrap the value and so add large jumps. With seed 24 and 16 points, 888 +
        // 195 + 105 + 45 + 7 = 1240, which becomes 216 under 0x3FF.
        values.push_back(static_cast<uint16_t>((seed * 37 + 13 * i + 7 * j + 3 * k + 5 * h + noise) & mask));
    }
    return values;
}

CscChunk firstOrSecond(const std::string &version, uint8_t outputs, uint8_t valueType, uint16_t device,
                       uint8_t controllerType, uint8_t extra = 0)
{
    CscChunk c;
    c.version = version;
    c.outputs = outputs;
    c.valueType = valueType;
    c.device = device;
    c.controllerType = controllerType;
    c.extra = extra;
    c.coderWord = 0x11223344;
    c.grid = CscChunkWriter::evenGrid();
    // Value types 8 and 23 get 12-bit test values, the others 10-bit ones.
    const bool twelveBit = valueType == 8 || valueType == 23;
    // Controller type 3 with the extra byte set carries eight channels whatever the number of
    // outputs, so four outputs still need eight sequences.
    const int channels = controllerType == 3 && extra ? 8 : outputs;
    // 4096 is 16 * 16 * 16 points. The seed differs per channel, so swapped channels are noticed.
    for (int ch = 0; ch < channels; ++ch)
        c.sequences.push_back(channelValues(4096, 16, ch + 1, twelveBit ? 0xFFF : 0x3FF));
    return c;
}

CscChunk third(uint8_t inputs, uint8_t grid, uint8_t outputs, uint8_t extra)
{
    CscChunk c;
    c.version = "0030";
    c.inputs = inputs;
    c.gridPoints = grid;
    c.outputs = outputs;
    c.valueType = 22;
    c.device = 0x0151;
    c.controllerType = 4;
    c.extra = extra;
    CscChunkWriter::setType4Heads(c);
    // Four inputs have 16 to the fourth power, 65536, points. Three inputs have the cube of the
    // grid: 4096 for 16 points and 32768 for 32.
    const uint32_t points = inputs == 4 ? 65536 : uint32_t(grid) * grid * grid;
    // Outputs are packed in blocks of six: 4 outputs need one block, 7 need two.
    const int blocks = (outputs - 1) / 6 + 1;
    // Only three inputs on 16 points use the extra byte as a number of sub-tables; the other
    // shapes have one table per block.
    const int tables = inputs == 3 && grid == 16 ? extra : 1;
    // Every block gets six sequences even when fewer outputs are asked for, so 7 outputs with 2
    // sub-tables make 2 * 2 * 6 = 24. They are ordered by block, then sub-table, then channel, and
    // Type4Layouts reads them back in that order.
    for (int s = 0; s < blocks * tables * 6; ++s)
        c.sequences.push_back(channelValues(points, grid, s + 1, 0x3FF));
    return c;
}

} // namespace

// The last character may run from 0 to z. The brace is the character right after z in ASCII, and
// 002z and 0040 lie just outside the accepted third digit.
TEST(TableFiles, AcceptsVersionsFrom0030To003z)
{
    const Bytes stored = {'p', 'l', 'a', 'i', 'n'};
    const struct {
        const char *version;
        bool accepted;
    } cases[] = {{"0030", true}, {"0031", true}, {"003z", true}, {"002z", false}, {"0040", false}, {"003{", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const Extracted e = extract(tableFile({{"x_std", stored}}, c.version), "x_std");
        EXPECT_EQ(e.sizeStatus, c.accepted ? 0 : -1);
        if (c.accepted) {
            EXPECT_EQ(e.data, stored);
        }
    }
}

TEST(TableFiles, RefusesDamagedHeadersAndDirectories)
{
    // The header takes 40 bytes and so does each directory entry, with the table's offset at 32
    // and its length at 36 within the entry, both high byte first.
    const Bytes good = tableFile({{"x_std", Bytes(100, 7)}, {"x_eco", Bytes(20, 8)}});
    const auto damaged = [&](auto change) {
        Bytes b = good;
        change(b);
        return b;
    };
    // The directory case stops at byte 119, one short of two whole entries. A length of 121 is one
    // more than both tables hold together. The offset 0xFFFFFFF0 plus the length 100 would wrap to
    // 84 in 32 bits and look valid, so the bounds check must not wrap.
    const struct {
        const char *name;
        Bytes file;
    } cases[] = {
        {"other magic", damaged([](Bytes &b) { b[3] = 'X'; })},
        {"other kind", damaged([](Bytes &b) { b[7] = '3'; })},
        {"no 0x1A at 31", damaged([](Bytes &b) { b[31] = 0; })},
        {"directory beyond the file", Bytes(good.begin(), good.begin() + 40 + 40 * 2 - 1)},
        {"shorter than a header", Bytes(good.begin(), good.begin() + 31)},
        {"more entries than the file holds", damaged([](Bytes &b) { b[33] = 200; })},
        {"table beyond the file", damaged([](Bytes &b) { putBE32(b, 40 + 36, 121); })},
        {"offset beyond the file", damaged([](Bytes &b) { putBE32(b, 40 + 32, 0xFFFFFFF0); })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(extract(c.file, "x_std").sizeStatus, -1);
    }
    // The intact file still yields its second table, so the refusals above come from the changes.
    EXPECT_EQ(extract(good, "x_eco").data, Bytes(20, 8));
}

TEST(TableFiles, StoredTablesComeBackAsTheyAre)
{
    // 40 characters are more than the 31 that are compared, so a lookup with another tail must
    // still find this entry.
    const std::string longName(40, 'n');
    const Bytes file = tableFile({{"x_std", {1, 2, 3}},
                                  {"x_std", {9, 9}},
                                  {longName, {4, 5, 6, 7}},
                                  {"csc", {'c', 's', 'c'}},
                                  {"empty", {}}});
    EXPECT_EQ(extract(file, "x_std").data, Bytes({1, 2, 3})) << "the first entry of a name wins";
    EXPECT_EQ(extract(file, (std::string(31, 'n') + "different tail").c_str()).data, Bytes({4, 5, 6, 7}))
        << "names compare on their first 31 characters";
    EXPECT_EQ(extract(file, "csc").data, Bytes({'c', 's', 'c'})) << "shorter than a chunk head";
    // Below that limit the whole name counts: neither a shorter beginning nor a longer name
    // matches x_std.
    EXPECT_EQ(extract(file, "x_st").sizeStatus, -1);
    EXPECT_EQ(extract(file, "x_stdd").sizeStatus, -1);
    // The status of the second call is not checked, because an empty vector may hand over a null
    // pointer, which turns that call into another size question.
    const Extracted empty = extract(file, "empty");
    EXPECT_EQ(empty.sizeStatus, 0);
    EXPECT_EQ(empty.size, 0u);

    // A buffer smaller than the table is refused and keeps its length.
    hbc2t_buffer in{static_cast<uint32_t>(file.size()), const_cast<uint8_t *>(file.data())};
    // The first x_std holds three bytes, one more than fits. Unlike the QLN queries, this call
    // does not report the size it needs.
    uint8_t small[2] = {};
    hbc2t_buffer out{2, small};
    EXPECT_EQ(hbc2_log(&in, &out, "x_std"), -1);
    EXPECT_EQ(out.length, 2u);
}

TEST(TableFiles, ArgumentChecks)
{
    Bytes file = tableFile({{"x_std", {1}}});
    hbc2t_buffer in{static_cast<uint32_t>(file.size()), file.data()};
    hbc2t_buffer out{0, nullptr};
    // For the input buffer both a missing pointer and a zero length are errors; the same empty
    // buffer is a valid size question when passed as the output.
    hbc2t_buffer noData{10, nullptr};
    hbc2t_buffer noLength{0, file.data()};
    EXPECT_EQ(hbc2_log(nullptr, &out, "x_std"), -1);
    EXPECT_EQ(hbc2_log(&noData, &out, "x_std"), -1);
    EXPECT_EQ(hbc2_log(&noLength, &out, "x_std"), -1);
    EXPECT_EQ(hbc2_log(&in, nullptr, "x_std"), -1);
    EXPECT_EQ(hbc2_log(&in, &out, nullptr), -1);
    EXPECT_EQ(hbc2_log(&in, &out, "x_std"), 0);
    EXPECT_EQ(out.length, 1u);
}

TEST(CompressedTables, DecodedSizes)
{
    // Each size is a 16-byte head plus equal blocks. A type 2 block is 96 + 2 * 16384 bytes of
    // points + 64 of coordinates + 60 of steps = 32988. A type 3 block is 96 + 65536 + 64 + 64 =
    // 65760. A type 4 block has an 80-byte head and eight bytes per point, for example 32768 * 8 =
    // 262144.
    const struct {
        const char *name;
        CscChunk chunk;
        uint32_t size;
    } cases[] = {
        {"0012, eight outputs", firstOrSecond("0012", 8, 8, 48, 3), 2 * 65760 + 16},
        {"0011, four outputs", firstOrSecond("0011", 4, 6, 37, 2), 32988 + 16},
        {"0020, controller 2, six outputs", firstOrSecond("0020", 6, 22, 37, 2), 32988 + 16},
        {"002z, controller 3, twelve outputs", firstOrSecond("002z", 12, 23, 37, 3), 2 * 65760 + 16},
        {"0030, 3 inputs, 16 points, 2 sub-tables", third(3, 16, 7, 2), 16 + 2 * (80 + 65536)},
        {"0030, 3 inputs, 32 points", third(3, 32, 4, 0), 16 + 80 + 262144},
        {"0030, 4 inputs, 16 points", third(4, 16, 4, 0), 16 + 80 + 524288},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Extracted e = extractChunk(c.chunk);
        EXPECT_EQ(e.sizeStatus, 0);
        EXPECT_EQ(e.status, 0);
        // The sizing call and the filling call must agree on the size, so both are compared.
        EXPECT_EQ(e.data.size(), c.size);
        EXPECT_EQ(e.size, c.size);
    }
}

TEST(CompressedTables, Type2Layout)
{
    // Four outputs fill one block, twelve fill two, so the second chunk also checks where a
    // following block starts.
    for (const CscChunk &chunk : {firstOrSecond("0011", 4, 6, 37, 2), firstOrSecond("0020", 12, 22, 0x0148, 2)}) {
        SCOPED_TRACE(chunk.version);
        const Extracted e = extractChunk(chunk);
        ASSERT_EQ(e.status, 0);
        const Bytes &out = e.data;
        const uint32_t blocks = (chunk.outputs - 1) / 6 + 1;
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(out[1], chunk.device & 0xFF);
        EXPECT_EQ(readBE32(out, 4), out.size());
        EXPECT_EQ(out[11], blocks);
        for (uint32_t g = 0; g < blocks; ++g) {
            // Blocks follow the 16-byte head without gaps, so the second one starts at 16 + 32988
            // = 33004.
            const size_t b = 16 + g * 32988;
            EXPECT_EQ(readBE32(out, b), 18u);
            EXPECT_EQ(readBE32(out, b + 4), chunk.version == "0011" ? 0x11223344u : chunk.coderWord);
            EXPECT_EQ(readBE32(out, b + 8), 32988u);
            EXPECT_EQ(readBE32(out, b + 16), 1u);
            EXPECT_EQ(readBE32(out, b + 20), g + 1);
            EXPECT_EQ(readBE32(out, b + 24), 0xE0000000u);
            EXPECT_EQ(readBE32(out, b + 28), 0u);
            // The even grid scaled to 1023: 0, 68, 136, 205, ...; steps (655360 / d + 5) / 10.
            EXPECT_EQ(readBE32(out, b + 32864), 0u);
            EXPECT_EQ(readBE32(out, b + 32864 + 4), 68u);
            EXPECT_EQ(readBE32(out, b + 32864 + 12), 205u);
            EXPECT_EQ(readBE32(out, b + 32864 + 60), 1023u);
            // The 15 steps follow the 16 coordinates. All divisions drop the remainder: 655360 /
            // 68 = 9637, plus 5 and divided by 10 gives 964; for the cell from 136 to 205, 655360
            // / 69 = 9497 gives 950.
            EXPECT_EQ(readBE32(out, b + 32864 + 64), 964u);     // d = 68
            EXPECT_EQ(readBE32(out, b + 32864 + 64 + 8), 950u); // d = 69
        }
        // Reads each value back from its place in the controller layout, which covers both the
        // decoding and the packing.
        for (uint32_t c = 0; c < chunk.outputs; ++c) {
            for (uint32_t p = 0; p < 4096; ++p)
                ASSERT_EQ(ControllerLayout::type2(out, c, p), chunk.sequences[c][p]) << "channel " << c << " point " << p;
        }
        // Fields of channels the table lacks stay clear.
        if (chunk.outputs == 4) {
            // The second run of point words starts 4096 * 4 = 16384 bytes after the first. Its low
            // 20 bits are the two ten-bit fields that a table of four outputs does not use; point
            // 100 stands for the rest.
            EXPECT_EQ(readBE32(out, 16 + 96 + 16384 + 4 * 100) & 0xFFFFF, 0u);
        }
    }
}

TEST(CompressedTables, Type3Layout)
{
    const struct {
        const char *name;
        CscChunk chunk;
        bool eightChannels;
    } cases[] = {
        {"0012, eight outputs, 12-bit code", firstOrSecond("0012", 8, 8, 49, 3), false},
        {"0021, six outputs, 10-bit code", firstOrSecond("0021", 6, 22, 0x0252, 3), false},
        {"0012, extra byte set, four outputs", firstOrSecond("0012", 4, 8, 50, 3, 1), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Extracted e = extractChunk(c.chunk);
        ASSERT_EQ(e.status, 0);
        const Bytes &out = e.data;
        // Counted from the outputs and not from the sequences, so the eight-channel case with four
        // outputs still has a single block.
        const uint32_t blocks = (c.chunk.outputs - 1) / 6 + 1;
        EXPECT_EQ(out[11], blocks);
        for (uint32_t g = 0; g < blocks; ++g) {
            const size_t b = 16 + g * 65760;
            EXPECT_EQ(readBE32(out, b + 8), 65760u);
            EXPECT_EQ(readBE32(out, b + 24), 0xC8000000u);
            EXPECT_EQ(readBE32(out, b + 28), c.eightChannels ? 0x27000002u : 0x05A00000u);
            EXPECT_EQ(readBE32(out, b + 32), 0x8000FFFFu);
            EXPECT_EQ(readBE32(out, b + 36), 0x8000FFFFu);
            EXPECT_EQ(readBE32(out, b + 52), 0x8000FFFFu);
            // The even grid scaled to 4095 is 273 i; 2097152 / 273 = 7681.9 -> 7682, + 0x10000.
            EXPECT_EQ(readBE32(out, b + 65632 + 4 * 5), 5 * 273u);
            EXPECT_EQ(readBE32(out, b + 65632 + 64), 0x10000u + 7682);
            // There are 15 steps for 16 coordinates, so the last word of the block stays 0.
            EXPECT_EQ(readBE32(out, b + 65756), 0u);
        }
        // Runs over the sequences because the eight-channel case has more of them than outputs.
        for (uint32_t ch = 0; ch < c.chunk.sequences.size(); ++ch) {
            for (uint32_t p = 0; p < 4096; ++p)
                ASSERT_EQ(ControllerLayout::type3(out, ch, p, c.eightChannels), c.chunk.sequences[ch][p]) << "channel " << ch;
        }
    }
}

TEST(CompressedTables, Type4Layouts)
{
    const struct {
        const char *name;
        CscChunk chunk;
    } cases[] = {
        {"3 inputs, 16 points, 2 sub-tables, 2 blocks", third(3, 16, 7, 2)},
        {"3 inputs, 32 points", third(3, 32, 4, 0)},
        {"4 inputs, 16 points", third(4, 16, 5, 0)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Extracted e = extractChunk(c.chunk);
        ASSERT_EQ(e.status, 0);
        const Bytes &out = e.data;
        // The 16-byte head and the 80-byte block heads come out exactly as the chunk holds them;
        // only the points are decoded.
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 16), c.chunk.head);
        const uint32_t blocks = (c.chunk.outputs - 1) / 6 + 1;
        const uint32_t tables = c.chunk.inputs == 3 && c.chunk.gridPoints == 16 ? c.chunk.extra : 1;
        const uint32_t points = c.chunk.inputs == 4 ? 65536 : uint32_t(c.chunk.gridPoints) * c.chunk.gridPoints * c.chunk.gridPoints;
        // Counts on through all blocks and sub-tables, because the sequences form one flat list.
        size_t sequence = 0;
        for (uint32_t g = 0; g < blocks; ++g) {
            const size_t b = 16 + g * (80 + CscChunkWriter::region(c.chunk));
            EXPECT_EQ(Bytes(out.begin() + b, out.begin() + b + 80), c.chunk.blockHeads[g]);
            for (uint32_t s = 0; s < tables; ++s) {
                for (uint32_t ch = 0; ch < 6; ++ch, ++sequence) {
                    for (uint32_t p = 0; p < points; ++p)
                        ASSERT_EQ(ControllerLayout::type4(out, CscChunkWriter::region(c.chunk), c.chunk.gridPoints, c.chunk.inputs, g, s, ch, p), c.chunk.sequences[sequence][p])
                            << "block " << g << " sub-table " << s << " channel " << ch << " point " << p;
                }
            }
        }
    }
}

TEST(CompressedTables, RefusedChunks)
{
    // Takes the chunk by value, so each case starts from the unchanged base and differs from it
    // only by its own change.
    const auto changed = [](CscChunk chunk, auto change) {
        change(chunk);
        return chunk;
    };
    const CscChunk v12 = firstOrSecond("0012", 4, 8, 48, 3);
    const CscChunk v20 = firstOrSecond("0020", 4, 22, 37, 2);
    // The cases fall into two groups. An unsupported combination of fields is refused when the
    // size is asked for; a bad coder word or grid shows only while decoding. Two equal
    // coordinates, for instance, make a cell of width 0, which the step formula would have to
    // divide by.
    const struct {
        const char *name;
        CscChunk chunk;
        bool sizeKnown; // the check passes and only the decoding fails
    } cases[] = {
        {"0020, value type 21", changed(v20, [](CscChunk &c) { c.valueType = 21; }), true},
        {"0020, value type 24", changed(v20, [](CscChunk &c) { c.valueType = 24; }), true},
        {"0020, value type 25", changed(v20, [](CscChunk &c) { c.valueType = 25; }), true},
        {"0020, value type 20", changed(v20, [](CscChunk &c) { c.valueType = 20; }), false},
        {"0012, device not listed", changed(v12, [](CscChunk &c) { c.device = 40; }), false},
        {"0011, value type 8", changed(v12, [](CscChunk &c) { c.version = "0011"; }), false},
        {"version 0013", changed(v12, [](CscChunk &c) { c.version = "0013"; }), false},
        {"three outputs", changed(v12, [](CscChunk &c) { c.outputs = 3; }), false},
        {"thirteen outputs", changed(v12, [](CscChunk &c) { c.outputs = 13; }), false},
        {"four inputs before 0030", changed(v12, [](CscChunk &c) { c.inputs = 4; }), false},
        {"0020, controller type 4", changed(v20, [](CscChunk &c) { c.controllerType = 4; }), false},
        {"0020, coder word past 003/", changed(v20, [](CscChunk &c) { c.coderWord = 0x30303330; }), true},
        {"0030, controller type 3", changed(third(3, 32, 4, 0), [](CscChunk &c) { c.controllerType = 3; }), true},
        {"0030, value type 23", changed(third(3, 32, 4, 0), [](CscChunk &c) { c.valueType = 23; }), false},
        {"0030, 4 inputs and 32 points", changed(third(3, 32, 4, 0), [](CscChunk &c) { c.inputs = 4; }), false},
        {"type 3, a cell of 39 steps",
         changed(v12, [](CscChunk &c) { c.grid[1] = 620; }), true},
        {"type 3, a cell of 1092 steps",
         changed(v12, [](CscChunk &c) { for (int i = 1; i < 15; ++i) c.grid[i] = static_cast<uint16_t>(17476 + 3200 * i); }), true},
        {"type 2, two equal coordinates", changed(v20, [](CscChunk &c) { c.grid[3] = c.grid[2]; }), true},
        {"last coordinate 0", changed(v20, [](CscChunk &c) { c.grid[15] = 0; }), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Extracted e = extractChunk(c.chunk);
        EXPECT_EQ(e.sizeStatus, c.sizeKnown ? 0 : -1);
        // Holds for both groups: when the size is refused, extract never makes the second call and
        // status keeps its initial -1.
        EXPECT_EQ(e.status, -1);
    }
}

TEST(CompressedTables, ChunksCutShortFailWithoutReadingPastTheirEnd)
{
    for (const CscChunk &chunk : {firstOrSecond("0020", 4, 23, 37, 3), third(3, 16, 4, 1)}) {
        SCOPED_TRACE(chunk.version);
        const Bytes whole = CscChunkWriter::write(chunk);
        // The whole chunk has to decode first, or the failures below would prove nothing about the
        // cuts.
        ASSERT_EQ(extract(tableFile({{"t", whole}}), "t").status, 0);
        // The chunk is the table's entry, so a cut entry ends the chunk where the file goes on.
        for (size_t length = 0; length + 9 < whole.size(); length += 97) {
            // The second table puts readable bytes right behind the cut, so a decoder that watched
            // only the end of the file would read on into them.
            Bytes file = tableFile({{"t", Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length))},
                                    {"after", Bytes(64, 0x55)}});
            const Extracted e = extract(file, "t");
            // A shorter entry cannot be recognised as a chunk and comes back as a stored table.
            // With steps of 97 this leaves out only length 0.
            if (length >= 4) {
                EXPECT_EQ(e.status, -1) << length;
            }
        }
    }
}
