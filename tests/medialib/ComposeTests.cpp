// Composing decoded controller tables with csc1 tables: identity and channel-swapping csc1
// tables on every controller type, type-4 tables moved between 16 and 32 grid points checked
// against a reference interpolation computed here, and refused tables, grids and buffers.
#include "ColourTableWriter.h"
#include "ControllerLayout.h"
#include "CscChunkWriter.h"
#include "Hbc2FileWriter.h"

#include "quillon/quillon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

// A smooth value of a channel at a grid point, as a fraction of full scale.
double smoothAt(uint32_t channel, double r, double g, double b)
{
    // The clamp is needed: channel 4 reaches 1.25 at r = 1, g = 0, b = 1, and channel 0 falls to
    // -0.05 at r = 0, g = 1, b = 0. Channels five apart are equal.
    return std::clamp(0.05 + 0.15 * (channel % 5) + 0.4 * r * (1 - 0.3 * g) + 0.2 * b * b - 0.1 * g, 0.0, 1.0);
}

// Lists one channel over an n-point cube with blue fastest. scale is the largest code, 1023 for 10
// bits or 4095 for 12, and adding 0.5 rounds to the nearest. n must be at least 2, since n - 1
// divides.
std::vector<uint16_t> smoothChannel(uint32_t channel, uint32_t n, uint16_t scale)
{
    std::vector<uint16_t> values;
    for (uint32_t p = 0; p < n * n * n; ++p) {
        const double r = double(p / (n * n)) / (n - 1), g = double((p / n) % n) / (n - 1), b = double(p % n) / (n - 1);
        values.push_back(static_cast<uint16_t>(smoothAt(channel, r, g, b) * scale + 0.5));
    }
    return values;
}

// Wraps the chunk in a file with a single entry and has the library decode it, so the tests
// compose real decoder output. The first hbc2_log call has no buffer and only reports the length;
// the second fills a buffer of that length.
Bytes decode(const CscChunk &chunk)
{
    Hbc2File file;
    file.entries = {{"x_std", CscChunkWriter::write(chunk)}};
    Bytes bytes = Hbc2FileWriter::write(file);
    hbc2t_buffer in{static_cast<uint32_t>(bytes.size()), bytes.data()};
    hbc2t_buffer size{0, nullptr};
    EXPECT_EQ(hbc2_log(&in, &size, "x_std"), 0);
    Bytes table(size.length);
    hbc2t_buffer out{size.length, table.data()};
    EXPECT_EQ(hbc2_log(&in, &out, "x_std"), 0);
    return table;
}

// Makes a decoded table of type 2, with 10-bit values, or of type 3, with 12-bit values. Any other
// type number is treated as 3. Both use 16 grid points and one sequence per output.
Bytes controllerTable(int type, uint8_t outputs)
{
    CscChunk c;
    c.version = type == 2 ? "0011" : "0012";
    c.valueType = type == 2 ? 6 : 8;
    c.device = type == 2 ? 72 : 80;
    c.outputs = outputs;
    c.grid = CscChunkWriter::evenGrid();
    for (uint32_t ch = 0; ch < outputs; ++ch)
        c.sequences.push_back(smoothChannel(ch, 16, type == 2 ? 1023 : 4095));
    return decode(c);
}

CscChunk type4Chunk(uint8_t grid, uint8_t outputs, uint8_t subTables)
{
    CscChunk c;
    c.version = "0031";
    c.gridPoints = grid;
    c.outputs = outputs;
    c.valueType = 22;
    c.device = 0x0160;
    c.controllerType = 4;
    // Sub-tables exist only on 16 points; on 32 points the field is 0 and the loop below writes a
    // single one.
    c.extra = grid == 16 ? subTables : 0;
    CscChunkWriter::setType4Heads(c);
    // A block holds six channels, so 4 outputs need one block and 7 need two. All six channels of
    // a block get values, even those beyond the number of outputs.
    const int blocks = (outputs - 1) / 6 + 1;
    for (int g = 0; g < blocks; ++g) {
        for (int s = 0; s < (grid == 16 ? subTables : 1); ++s) {
            for (uint32_t ch = 0; ch < 6; ++ch)
                c.sequences.push_back(smoothChannel(g * 6 + ch + 3 * s, grid, 1023));
        }
    }
    return c;
}

uint16_t coordinate(uint32_t n, uint32_t i)
{
    // The 32-point grid is not evenly rounded: point 1 lies at 2115, where rounding would give
    // 2114, and point 31 at 2114 * 31 + 1 = 65535. On 16 points the spacing is exactly 4369.
    if (n == 32)
        return static_cast<uint16_t>(i == 0 ? 0 : 2114 * i + 1);
    return static_cast<uint16_t>(double(i) / (n - 1) * 65535.0 + 0.5);
}

// A csc1 table on the composition's 16-point grid whose outputs are its inputs, in the order
// given (0 1 2: identity).
Bytes csc1Table(std::array<int, 3> order)
{
    ColourTable t;
    for (auto &axis : t.coordinates) {
        for (uint32_t i = 0; i < 16; ++i)
            axis.push_back(coordinate(16, i));
    }
    for (uint32_t p = 0; p < 4096; ++p) {
        const uint16_t rgb[3] = {coordinate(16, p / 256), coordinate(16, (p / 16) % 16), coordinate(16, p % 16)};
        // Since the grid values are the coordinates themselves, interpolation returns its input.
        // The order 2 1 0 exchanges red and blue.
        t.values.push_back({rgb[order[0]], rgb[order[1]], rgb[order[2]]});
    }
    return ColourTableWriter::write(t);
}

// The outcome of both calls made by compose. result stays 0 when the size query already refuses,
// so a test for 0 catches a refusal at either step.
struct Composed
{
    uint32_t workSize = 0;
    uint32_t destinationSize = 0;
    uint32_t result = 0;
    Bytes table;
};

Composed compose(const Bytes &csc1, const Bytes &controller, uint32_t grid)
{
    Composed c;
    hbc2t_buffer one{static_cast<uint32_t>(csc1.size()), const_cast<uint8_t *>(csc1.data())};
    hbc2t_buffer two{static_cast<uint32_t>(controller.size()), const_cast<uint8_t *>(controller.data())};
    hbc2t_buffer destination{0, nullptr};
    // Without memory the call returns the size of the work area and sets destination.length. Both
    // are needed before the real call, which must get the same grid.
    c.workSize = hbc2_compose_csc(&one, &two, &destination, grid, nullptr, 0);
    c.destinationSize = destination.length;
    if (c.workSize == 0)
        return c;
    std::unique_ptr<uint8_t, decltype(&std::free)> work(static_cast<uint8_t *>(std::malloc(c.workSize)), &std::free);
    // The fill makes bytes that the composition leaves unwritten stand out in comparisons with the
    // source.
    c.table.assign(c.destinationSize, 0xA5);
    destination = {c.destinationSize, c.table.data()};
    c.result = hbc2_compose_csc(&one, &two, &destination, grid, work.get(), c.workSize);
    EXPECT_EQ(destination.length, c.destinationSize);
    return c;
}

// Tetrahedral interpolation of a source type-4 channel at a 16-bit RGB point, in the 14-bit
// values the composition works in, and the 10-bit result it stores.
double referenceType4(const Bytes &source, uint32_t n, uint32_t g, uint32_t s, uint32_t c, const uint16_t (&rgb)[3])
{
    // The big-endian length at byte 20 includes the block's head of 80 bytes, which does not
    // belong to the region of values.
    const uint32_t region = n == 32 ? 262144 : 32768 * (readBE32(source, 20) - 80) / 32768;
    const auto value = [&](uint32_t i, uint32_t j, uint32_t k) {
        const uint32_t v = ControllerLayout::type4(source, region, n, 3, g, s, c, (i * n + j) * n + k);
        // Widens 10 bits to 16 and cuts to 14: 1023 gives 65472 + 63 = 65535, then 16383.
        return double((v * 64 + (v >> 4)) >> 2);
    };
    uint32_t cell[3];
    double f[3];
    for (int a = 0; a < 3; ++a) {
        const double v = rgb[a] >> 2;
        // Stops at the last cell, so the coordinate after i exists; a point on the last coordinate
        // gets fraction 1.
        uint32_t i = 0;
        while (i + 2 < n && v >= (coordinate(n, i + 1) >> 2))
            ++i;
        cell[a] = i;
        const double lo = coordinate(n, i) >> 2, hi = coordinate(n, i + 1) >> 2;
        f[a] = std::clamp((v - lo) / (hi - lo), 0.0, 1.0);
    }
    int order[3] = {0, 1, 2};
    std::stable_sort(order, order + 3, [&](int x, int y) { return f[x] > f[y]; });
    uint32_t at[3] = {cell[0], cell[1], cell[2]};
    double result = value(at[0], at[1], at[2]);
    // Goes from the low corner of the cell to the opposite one, largest fraction first, and adds
    // each change times the fraction of its axis.
    for (int step = 0; step < 3; ++step) {
        const double before = value(at[0], at[1], at[2]);
        ++at[order[step]];
        result += f[order[step]] * (value(at[0], at[1], at[2]) - before);
    }
    // Full scale gives 16383 / 16 = 1023.9, which rounds to 1024, one above the largest 10-bit
    // code; the comparison allows that one code.
    return result / 16; // 14-bit inside value to the 10-bit field
}

} // namespace

// Value of channel c at point p of a type-2 or type-3 table.
uint16_t valueAt(int type, const Bytes &table, uint32_t c, uint32_t p)
{
    return type == 2 ? ControllerLayout::type2(table, c, p) : ControllerLayout::type3(table, c, p, false);
}

TEST(Composition, IdentityKeepsTypes2And3)
{
    // Type 2 comes back bit for bit. Type 3 keeps 12 bits, where the cut reciprocal of the last
    // cell shows: a point on the last coordinate may come out one code lower.
    const Bytes identity = csc1Table({0, 1, 2});
    for (int type : {2, 3}) {
        for (uint8_t outputs : {uint8_t(4), uint8_t(12)}) {
            SCOPED_TRACE("type " + std::to_string(type) + ", " + std::to_string(outputs) + " outputs");
            const Bytes controller = controllerTable(type, outputs);
            const Composed c = compose(identity, controller, 16);
            ASSERT_NE(c.result, 0u);
            EXPECT_EQ(c.result, c.workSize);
            EXPECT_EQ(c.destinationSize, controller.size());
            ASSERT_EQ(c.table.size(), controller.size());
            if (type == 2) {
                EXPECT_EQ(c.table, controller);
                continue;
            }
            const uint32_t blocks = (outputs - 1) / 6 + 1;
            for (uint32_t g = 0; g < blocks; ++g) {
                // Blocks of 65760 bytes follow a 16-byte header, so the second starts at 65776.
                // The first 96 and the last 128 bytes of a block must be copied unchanged; the
                // 65536 between them hold the values, checked below.
                const size_t b = 16 + g * 65760;
                EXPECT_EQ(Bytes(c.table.begin() + b, c.table.begin() + b + 96), Bytes(controller.begin() + b, controller.begin() + b + 96));
                EXPECT_EQ(Bytes(c.table.begin() + b + 65632, c.table.begin() + b + 65760),
                          Bytes(controller.begin() + b + 65632, controller.begin() + b + 65760));
            }
            for (uint32_t ch = 0; ch < outputs; ++ch) {
                for (uint32_t p = 0; p < 4096; ++p) {
                    const int want = valueAt(type, controller, ch, p);
                    const int got = valueAt(type, c.table, ch, p);
                    const bool onLast = p % 16 == 15 || (p / 16) % 16 == 15 || p / 256 == 15;
                    // Only points on the last coordinate of some axis may differ, and only
                    // downwards by one code; everywhere else the match is exact.
                    ASSERT_TRUE(got == want || (onLast && got == want - 1)) << "point " << p << " channel " << ch;
                }
            }
        }
    }
}

TEST(Composition, ChannelSwapMovesValuesBetweenGridPoints)
{
    const Bytes swap = csc1Table({2, 1, 0});
    for (int type : {2, 3}) {
        SCOPED_TRACE(type);
        const Bytes controller = controllerTable(type, 6);
        const Composed c = compose(swap, controller, 16);
        ASSERT_NE(c.result, 0u);
        for (uint32_t p = 0; p < 4096; ++p) {
            // Exchanges the highest and lowest digit of the point number in base 16. Point 291 is
            // r = 1, g = 2, b = 3 and takes its value from 3 * 256 + 2 * 16 + 1 = 801.
            const uint32_t swapped = (p % 16) * 256 + ((p / 16) % 16) * 16 + p / 256;
            const bool onLast = p % 16 == 15 || (p / 16) % 16 == 15 || p / 256 == 15;
            for (uint32_t ch = 0; ch < 6; ++ch) {
                const int got = valueAt(type, c.table, ch, p);
                const int want = valueAt(type, controller, ch, swapped);
                ASSERT_TRUE(got == want || (type == 3 && onLast && got == want - 1)) << "point " << p << " channel " << ch;
            }
        }
    }
}

TEST(Composition, Type4OnItsOwnGrid)
{
    const Bytes identity = csc1Table({0, 1, 2});
    // Seven outputs with two sub-tables give two blocks of two sub-tables each, so the bytewise
    // comparison covers heads and values of them all.
    const Bytes controller = decode(type4Chunk(16, 7, 2));
    const Composed c = compose(identity, controller, 16);
    ASSERT_NE(c.result, 0u);
    EXPECT_EQ(c.table, controller);
}

TEST(Composition, Type4BetweenGridsFollowsTheReference)
{
    const Bytes identity = csc1Table({0, 1, 2});
    const struct {
        uint8_t from, to;
    } cases[] = {{16, 32}, {32, 16}};
    for (const auto &k : cases) {
        SCOPED_TRACE(std::to_string(k.from) + " to " + std::to_string(k.to));
        const Bytes source = decode(type4Chunk(k.from, 4, 1));
        const Composed c = compose(identity, source, k.to);
        ASSERT_NE(c.result, 0u);
        // Four outputs fit one block: an 80-byte head and 8 bytes per grid point, 32768 for 16
        // points and 262144 for 32.
        const uint32_t blockLength = 80 + (k.to == 32 ? 262144 : 32768);
        ASSERT_EQ(c.table.size(), 16 + blockLength);
        EXPECT_EQ(Bytes(c.table.begin(), c.table.begin() + 16), Bytes(source.begin(), source.begin() + 16));
        // The block head built anew.
        EXPECT_EQ(readBE32(c.table, 16), 18u);
        EXPECT_EQ(readBE32(c.table, 20), blockLength);
        EXPECT_EQ(readBE32(c.table, 24), 1u);
        EXPECT_EQ(Bytes(c.table.begin() + 28, c.table.begin() + 32), Bytes(source.begin() + 28, source.begin() + 32));
        EXPECT_EQ(Bytes(c.table.begin() + 48, c.table.begin() + 60), Bytes(source.begin() + 48, source.begin() + 60));
        // Byte 67 of the head tells the grids apart and must follow the new grid, not the source.
        EXPECT_EQ(c.table[16 + 67], k.to == 32 ? 1 : 0);
        EXPECT_EQ(c.table[16 + 50], 0) << "no byte of the caller's buffer is left in a head";

        const uint32_t n = k.to;
        // A step of 7 shortens the run and, sharing no factor with 16 or 32, still visits every
        // position on each axis.
        for (uint32_t p = 0; p < n * n * n; p += 7) {
            const uint16_t rgb[3] = {coordinate(n, p / (n * n)), coordinate(n, (p / n) % n), coordinate(n, p % n)};
            for (uint32_t ch = 0; ch < 6; ++ch) {
                const double want = referenceType4(source, k.from, 0, 0, ch, rgb);
                const uint16_t got = ControllerLayout::type4(c.table, blockLength - 80, n, 3, 0, 0, ch, p);
                ASSERT_LE(std::abs(got - std::round(want)), 1.0) << "point " << p << " channel " << ch;
            }
        }
    }
}

TEST(Composition, SizesAndRefusals)
{
    const Bytes identity = csc1Table({0, 1, 2});
    const Bytes type2 = controllerTable(2, 7);

    // A type-2 table composes on 16 points only; its destination is the same size.
    Composed c = compose(identity, type2, 32);
    EXPECT_EQ(c.workSize, 0u);
    c = compose(identity, type2, 16);
    // Seven outputs take two blocks of 32988 bytes after the 16-byte header.
    EXPECT_EQ(c.destinationSize, 16u + 2 * 32988);
    EXPECT_NE(c.result, 0u);

    const auto refused = [&](const Bytes &csc1, const Bytes &controller, uint32_t grid) {
        return compose(csc1, controller, grid).result == 0;
    };
    // Each copy departs from the accepted type-2 table in one respect: a byte too many, a wrong
    // low byte in the first word of the block head, or a first byte that is not 0.
    Bytes longer = type2;
    longer.push_back(0);
    Bytes notAHead = type2;
    notAHead[16 + 3] = 19;
    Bytes firstByte = type2;
    firstByte[0] = 1;
    const Bytes type4Subtables = decode(type4Chunk(16, 4, 2));
    EXPECT_TRUE(refused(identity, longer, 16)) << "a type-2 table longer than its blocks";
    EXPECT_TRUE(refused(identity, Bytes(type2.begin(), type2.end() - 1), 16));
    EXPECT_TRUE(refused(identity, notAHead, 16));
    EXPECT_TRUE(refused(identity, firstByte, 16));
    EXPECT_TRUE(refused(identity, Bytes(100, 0), 16));
    EXPECT_TRUE(refused(identity, type4Subtables, 32)) << "two sub-tables take 16 points only";
    EXPECT_TRUE(refused(identity, type2, 17));
    EXPECT_TRUE(refused(ColourTableWriter::mode("gray"), type2, 16)) << "no grid to compose with";
    EXPECT_TRUE(refused(Bytes(identity.begin(), identity.begin() + 100), type2, 16));

    // Buffers smaller than the sizes.
    hbc2t_buffer one{static_cast<uint32_t>(identity.size()), const_cast<uint8_t *>(identity.data())};
    hbc2t_buffer two{static_cast<uint32_t>(type2.size()), const_cast<uint8_t *>(type2.data())};
    hbc2t_buffer destination{0, nullptr};
    const uint32_t work = hbc2_compose_csc(&one, &two, &destination, 16, nullptr, 0);
    // The work area is larger than needed, so the last attempt can start one byte further on and
    // still have its full size.
    std::vector<uint8_t> area(work + 64), out(destination.length);
    // One byte less than needed must be refused. The call then puts the needed size into
    // destination.length, which is why the buffer is set again before the next attempt.
    destination = {static_cast<uint32_t>(out.size() - 1), out.data()};
    EXPECT_EQ(hbc2_compose_csc(&one, &two, &destination, 16, area.data(), work), 0u);
    EXPECT_EQ(destination.length, out.size()) << "every call reports the destination's size";
    destination = {static_cast<uint32_t>(out.size()), out.data()};
    EXPECT_EQ(hbc2_compose_csc(&one, &two, &destination, 16, area.data(), work - 1), 0u);
    EXPECT_EQ(hbc2_compose_csc(&one, &two, &destination, 16, area.data() + 1, work), work) << "any alignment";
    EXPECT_EQ(hbc2_compose_csc(nullptr, &two, &destination, 16, nullptr, 0), 0u);
}
