// The csc1 and csc2 colour engines through their C interface: conversions checked against a
// reference tetrahedral interpolation computed here over the same grid, every data type, depth
// and pixel layout, the table-less modes, masks, instance sizes and refused tables.
#include "ColourTableWriter.h"

#include "quillon/quillon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

using namespace quillon::fixture;
using Bytes = std::vector<uint8_t>;

namespace {

using Axes = std::array<std::vector<uint16_t>, 3>;

Axes evenAxes(int n)
{
    return {ColourTableWriter::evenAxis(n), ColourTableWriter::evenAxis(n), ColourTableWriter::evenAxis(n)};
}

// Smooth colour functions with moderate slopes, values in [0, 1].
double smooth(uint8_t c, double r, double g, double b)
{
    // The remainder lets a table have more channels than there are formulas: channel 6 repeats
    // channel 0, as happens in the tables of 12 outputs. Every formula stays in range over the
    // whole cube; case 0 reaches exactly 1.0 at white (0.1 + 0.6 + 0.2 + 0.1).
    switch (c % 6) {
    case 0: return 0.1 + 0.6 * r + 0.2 * g * g + 0.1 * b;
    case 1: return 0.6 - 0.5 * g + 0.3 * r * b;
    case 2: return 0.5 + 0.2 * (b - r) + 0.1 * g;
    case 3: return 0.3 * (1 - r) + 0.3 * (1 - g) + 0.3 * (1 - b);
    case 4: return 0.05 + 0.9 * r * g;
    default: return 0.2 + 0.7 * b * (1 - g);
    }
}

// Memory for an instance, aligned as malloc aligns.
struct Instance
{
    // malloc may answer a request for 0 bytes with null, so a refused table still gets one byte,
    // while the member keeps the 0 that tells the refusal. Inside the initialisers the name size
    // means the parameter.
    explicit Instance(uint32_t size) : bytes(static_cast<uint8_t *>(std::malloc(size ? size : 1)), &std::free), size(size) {}
    // Memory from malloc has to go back through free, hence the deleter. The unique_ptr also makes
    // an Instance movable but not copyable, so one object owns the memory.
    std::unique_ptr<uint8_t, decltype(&std::free)> bytes;
    uint32_t size;
    void *get() { return bytes.get(); }
};

// Follows the two steps of the C interface: a call without memory returns the size needed, and a
// second call with that much memory builds the instance. Both calls need the same flags, because
// the size depends on them. A refused table gives an Instance of size 0.
Instance create(bool csc2, const Bytes &table, uint32_t flags)
{
    const uint32_t size = csc2 ? hbc2_create_csc2(static_cast<uint32_t>(table.size()), table.data(), flags, nullptr, 0)
                               : hbc2_create_csc1(static_cast<uint32_t>(table.size()), table.data(), flags, nullptr, 0);
    Instance instance(size);
    if (size == 0)
        return instance;
    const uint32_t built = csc2 ? hbc2_create_csc2(static_cast<uint32_t>(table.size()), table.data(), flags, instance.get(), size)
                                : hbc2_create_csc1(static_cast<uint32_t>(table.size()), table.data(), flags, instance.get(), size);
    // The build must report the same size as the query; 0 here would mean that it was refused.
    // EXPECT is used because gtest allows ASSERT only in functions that return void.
    EXPECT_EQ(built, size);
    return instance;
}

// The grid as the engine keeps it, and the reference interpolation over it.
class Reference
{
public:
    Reference(const ColourTable &table, bool highQuality) : _table(table), _hq(highQuality)
    {
        // Coordinates are cut to the precision of the inside values: 14 bits in high quality, 8
        // bits in normal quality. For example 4096 becomes 1024 or 16. Two coordinates that differ
        // only in the bits cut off would fall together and leave a cell of width 0.
        for (int a = 0; a < 3; ++a) {
            for (uint16_t g : table.coordinates[a])
                _grid[a].push_back(highQuality ? g >> 2 : g >> 8);
        }
    }

    // An input sample (8 or 16 bits) as the engine takes it in.
    double input(uint32_t v, bool sixteen) const
    {
        if (sixteen)
            return _hq ? v >> 2 : v >> 8;
        // Repeating the top bits in the low ones makes full scale reach full scale: 255 * 64 + 63
        // = 16383, the largest 14-bit value. A plain shift would stop at 16320, short of the last
        // grid coordinate.
        return _hq ? v * 64 + (v >> 2) : v;
    }

    // Brings a stored value of 16, 12, 10 or 8 bits to the inside precision. Widening repeats the
    // top bits, so the largest value of every width becomes 16383: 4095 * 4 + 3, 1023 * 16 + 15
    // and 255 * 64 + 63.
    double value(uint32_t point, uint8_t c) const
    {
        const uint32_t v = _table.values[point][c];
        switch (ColourTableWriter::valueBits(_table)) {
        case 16: return _hq ? v >> 2 : v >> 8;
        case 12: return _hq ? v * 4 + (v >> 10) : v >> 4;
        case 10: return _hq ? v * 16 + (v >> 6) : v >> 2;
        default: return _hq ? v * 64 + (v >> 2) : v;
        }
    }

    // The largest difference of a channel between neighbouring grid points, inside values.
    double steepestStep() const
    {
        // One n serves all three axes, so the tables used here must have the same number of points
        // on each. Blue varies fastest: point p is (r * n + g) * n + b, which gives the steps n *
        // n, n and 1.
        const size_t n = _grid[0].size();
        double steepest = 0;
        for (size_t p = 0; p < _table.values.size(); ++p) {
            const size_t steps[3] = {n * n, n, 1};
            const size_t at[3] = {p / (n * n), (p / n) % n, p % n};
            for (int a = 0; a < 3; ++a) {
                // The last point of an axis has no neighbour further on; adding the step there
                // would land in another row or run past the values.
                if (at[a] + 1 >= n)
                    continue;
                for (uint8_t c = 0; c < _table.outputs; ++c)
                    steepest = std::max(steepest, std::abs(value(uint32_t(p + steps[a]), c) - value(uint32_t(p), c)));
            }
        }
        return steepest;
    }

    // Tetrahedral interpolation at inside values (r, g, b), inputs clamped to the grid.
    double at(const double (&rgb)[3], uint8_t c) const
    {
        const size_t n = _grid[0].size();
        size_t cell[3];
        double f[3];
        for (int a = 0; a < 3; ++a) {
            // The clamp gives inputs below or above the grid the values at its ends, so the
            // fractions below stay between 0 and 1.
            const double v = std::clamp<double>(rgb[a], _grid[a].front(), _grid[a].back());
            size_t i = 0;
            // Finds the cell that holds v. The limit i + 2 < n stops at the last cell, so point i
            // + 1 always exists and the last coordinate gets fraction 1 there. A value equal to an
            // inner coordinate starts the next cell with fraction 0. The grid needs at least two
            // points.
            while (i + 2 < n && v >= _grid[a][i + 1])
                ++i;
            cell[a] = i;
            f[a] = (v - _grid[a][i]) / (_grid[a][i + 1] - _grid[a][i]);
        }
        int order[3] = {0, 1, 2};
        // Axes are walked from the largest fraction down, which picks the tetrahedron that holds
        // the point. Equal fractions give the same result in either order, since both steps then
        // have the same weight.
        std::stable_sort(order, order + 3, [&](int x, int y) { return f[x] > f[y]; });
        size_t at[3] = {cell[0], cell[1], cell[2]};
        const auto index = [&] { return (at[0] * n + at[1]) * n + at[2]; };
        double result = value(static_cast<uint32_t>(index()), c);
        // Walks from the low corner of the cell to the opposite one, one axis per step, adding the
        // change along each edge times the fraction of its axis. With fractions 0.75, 0.5 and 0.25
        // the four corners passed each end up with weight 0.25. An axis with fraction 0 still
        // moves the index but adds nothing.
        for (int step = 0; step < 3; ++step) {
            const double before = value(static_cast<uint32_t>(index()), c);
            ++at[order[step]];
            result += f[order[step]] * (value(static_cast<uint32_t>(index()), c) - before);
        }
        return result;
    }

private:
    // The table is held by reference, so it must outlive this object; never pass a temporary.
    const ColourTable &_table;
    bool _hq;
    std::vector<uint32_t> _grid[3];
};

// Returns the same 1805 pixels on every run: 5 fixed ones, 1500 generated and 300 repeats. Samples
// stay within 0 to max, so the 8-bit ones can be narrowed to bytes without loss.
std::vector<std::array<uint16_t, 3>> testPixels(bool sixteen)
{
    const uint32_t max = sixteen ? 65535 : 255;
    std::vector<std::array<uint16_t, 3>> pixels = {{0, 0, 0}, {uint16_t(max), 0, 0}, {0, uint16_t(max), 0},
                                                   {uint16_t(max), uint16_t(max), uint16_t(max)},
                                                   {uint16_t(max / 2), uint16_t(max / 3), uint16_t(max - 1)}};
    uint32_t x = 7;
    for (int i = 0; i < 1500; ++i) {
        // A linear congruential step that relies on unsigned wrap-around. The starting value is
        // fixed, so a failing pixel comes up again in the next run.
        x = x * 1103515245u + 12345u;
        const auto sample = [&](int shift) { return static_cast<uint16_t>((x >> shift) % (max + 1)); };
        pixels.push_back({sample(4), sample(12), uint16_t((sample(20) * 7 + i) % (max + 1))});
        if (i % 5 == 0)
            pixels.push_back(pixels.back()); // repeated pixels take the cached result
    }
    return pixels;
}

// Converts the pixels and compares every output sample with the reference, rounded: 8-bit output
// within one code; 16-bit output within one code at 14 bits plus what the reciprocal tables, cut
// to whole numbers, may lose: up to a 1024th of a cell on each axis.
void expectNearReference(bool csc2, const ColourTable &table, uint32_t flags)
{
    const bool in16 = flags & 1, out16 = flags & 2;
    // A 16-bit side on its own already switches the engine to high quality, so the reference has
    // to follow even when bit 4 is not given. FlagsAndInstanceSizes checks the same rule on the
    // flags that the engine keeps.
    const bool hq = (flags & 4) || in16 || out16;
    Instance instance = create(csc2, ColourTableWriter::write(table), flags);
    // A failed ASSERT leaves only this function; the loops of the calling test go on with the next
    // flags or table.
    ASSERT_NE(instance.size, 0u);
    const Reference reference(table, hq);
    const auto pixels = testPixels(in16);
    // In the 14-bit values used for 16-bit output, a steepest step of 2048 between neighbours
    // allows 1 + 3 * 2048 / 1024 = 7 codes. The factor 3 counts the axes.
    const double tolerance16 = 1 + 3 * reference.steepestStep() / 1024;
    const uint8_t outputs = table.outputs;

    // Both input buffers are filled, but only the one matching the flags is passed on. With 16-bit
    // pixels the byte copy is cut and must not be used.
    std::vector<uint16_t> in16s;
    Bytes in8s;
    for (const auto &p : pixels) {
        for (uint16_t v : p) {
            in16s.push_back(v);
            in8s.push_back(static_cast<uint8_t>(v));
        }
    }
    std::vector<uint16_t> out16s(pixels.size() * outputs);
    Bytes out8s(pixels.size() * outputs);
    void *dst = out16 ? static_cast<void *>(out16s.data()) : static_cast<void *>(out8s.data());
    const void *src = in16 ? static_cast<const void *>(in16s.data()) : static_cast<const void *>(in8s.data());
    const uint32_t count = static_cast<uint32_t>(pixels.size());
    // The csc2 call has no mask argument; the csc1 call gets null, which converts every pixel.
    // Both return 0 on success.
    ASSERT_EQ(csc2 ? hbc2_xform_csc2(instance.get(), src, count, dst)
                   : hbc2_xform_csc1(instance.get(), src, nullptr, count, dst), 0);

    for (size_t p = 0; p < pixels.size(); ++p) {
        const double rgb[3] = {reference.input(pixels[p][0], in16), reference.input(pixels[p][1], in16),
                               reference.input(pixels[p][2], in16)};
        for (uint8_t c = 0; c < outputs; ++c) {
            const double expected = reference.at(rgb, c);
            // v x 4 + (v >> 12) carries the inside value v in the upper 14 bits.
            const double got = out16 ? out16s[p * outputs + c] >> 2 : out8s[p * outputs + c];
            // In high quality the reference result has 14 bits, so 8-bit output is compared after
            // dividing by 64. White gives 16383 / 64 = 255.98, which rounds to 256 while a byte
            // stops at 255; the tolerance of one code covers this.
            const double wanted = hq && !out16 ? expected / 64 : expected;
            ASSERT_LE(std::abs(got - std::round(wanted)), out16 ? tolerance16 : 1.0)
                << "pixel " << pixels[p][0] << "," << pixels[p][1] << "," << pixels[p][2] << " channel " << int(c);
        }
    }
}

// Bit 1 is 16-bit input, 2 is 16-bit output and 4 is high quality. The list holds normal quality,
// high quality with 8-bit and with 16-bit output, and 16-bit input with each output depth.
const uint32_t kDepths[] = {0, 4, 4 | 2, 1, 1 | 2};

} // namespace

TEST(Csc1Engine, EveryDataTypeAndDepthFollowsTheReference)
{
    // The point counts vary how the list of values ends: 17, 7 and 6 points with three outputs
    // give 14739, 1029 and 648 values, which leave 3, 1 and 0 over a multiple of four.
    const struct {
        uint8_t type;
        int points;
    } cases[] = {{0, 17}, {1, 17}, {1, 6}, {2, 17}, {2, 7}, {2, 6}, {3, 9}, {7, 17}};
    for (const auto &c : cases) {
        const ColourTable table = ColourTableWriter::sampled("csc1", 3, c.type, evenAxes(c.points), smooth);
        for (uint32_t flags : kDepths) {
            SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.points) + " points, flags "
                         + std::to_string(flags));
            expectNearReference(false, table, flags);
        }
    }
}

TEST(Csc1Engine, UnevenGridsAndInputsOutsideTheGrid)
{
    // Cells of different widths, and a grid that covers only the middle of the input range:
    // inputs below and above it take the values at its ends.
    const Axes uneven = {std::vector<uint16_t>{0, 3000, 12000, 30000, 31000, 52000, 65535},
                         std::vector<uint16_t>{0, 20000, 40000, 45000, 50000, 60000, 65535},
                         std::vector<uint16_t>{0, 1000, 4000, 8000, 16000, 32000, 65535}};
    // In 8 bits the first axis runs from 32 to 224, so darker and brighter red samples are
    // clamped; the other two axes have other limits.
    const Axes inner = {std::vector<uint16_t>{8192, 20000, 40000, 57344}, std::vector<uint16_t>{4096, 30000, 50000, 60000},
                        std::vector<uint16_t>{10000, 30000, 50000, 60000}};
    for (const Axes *axes : {&uneven, &inner}) {
        // In normal quality some cells are only a few codes wide: 30000 and 31000 become 117 and
        // 121, and the first blue cell runs from 0 to 3. Coordinates closer than one 8-bit code
        // would not work here.
        ColourTable table = ColourTableWriter::sampled("csc1", 3, 0, *axes, smooth);
        for (uint32_t flags : kDepths) {
            SCOPED_TRACE(flags);
            expectNearReference(false, table, flags);
        }
    }
}

TEST(Csc1Engine, GridPointsReproduceTheirValues)
{
    const ColourTable table = ColourTableWriter::sampled("csc1", 3, 3, evenAxes(5), smooth);
    Instance instance = create(false, ColourTableWriter::write(table), 0);
    // Coordinates 0, 64, 128, 191 (high bytes of the even axis); the last point is white.
    const uint8_t at[4] = {0, 64, 128, 191};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const uint8_t in[3] = {at[i], at[j], at[(i + j) % 4]};
            uint8_t out[3];
            hbc2_xform_csc1(instance.get(), in, nullptr, 1, out);
            // On a grid point all fractions are 0, so the stored value must come back exactly,
            // without a tolerance. The index puts blue fastest, as in Reference; the factor 5 is
            // the number of points on an axis.
            const auto &expected = table.values[(i * 5 + j) * 5 + (i + j) % 4];
            EXPECT_EQ(out[0], expected[0]);
            EXPECT_EQ(out[1], expected[1]);
            EXPECT_EQ(out[2], expected[2]);
        }
    }
    // The loops above stop at the fourth point of each axis. White lies on the fifth, where no
    // further cell starts, so it is checked by itself and must be exact too.
    const uint8_t white[3] = {255, 255, 255};
    uint8_t out[3];
    hbc2_xform_csc1(instance.get(), white, nullptr, 1, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(table.values.back().begin(), table.values.back().end()));
}

TEST(Csc1Engine, PixelLayouts)
{
    const ColourTable table = ColourTableWriter::sampled("csc1", 3, 0, evenAxes(9), smooth);
    Instance instance = create(false, ColourTableWriter::write(table), 0);
    const uint8_t rgb[2][3] = {{10, 200, 90}, {250, 3, 128}};
    uint8_t expected[2][3];
    // The instance still has its initial layout here, plain RGB, and this result is what the other
    // layouts are measured against.
    hbc2_xform_csc1(instance.get(), rgb, nullptr, 2, expected);

    // For csc1 the layout applies to input and output alike, so the same positions serve both. The
    // value 9 in the last row has to behave as plain RGB.
    const struct {
        uint32_t layout;
        int stride;
        int r, g, b; // sample positions in a pixel
    } layouts[] = {{HBC2_LAYOUT_BGR, 3, 2, 1, 0}, {HBC2_LAYOUT_BGR0, 4, 2, 1, 0}, {HBC2_LAYOUT_0RGB, 4, 1, 2, 3}, {9, 3, 0, 1, 2}};
    for (const auto &l : layouts) {
        SCOPED_TRACE(l.layout);
        hbc2_set_csc1_rgb(instance.get(), l.layout);
        // The filler sample of the input is 0x77 rather than 0, so an engine that read it as a
        // colour would miss the expected result.
        Bytes in(2 * l.stride, 0x77), out(2 * l.stride, 0xEE);
        for (int p = 0; p < 2; ++p) {
            in[p * l.stride + l.r] = rgb[p][0];
            in[p * l.stride + l.g] = rgb[p][1];
            in[p * l.stride + l.b] = rgb[p][2];
        }
        hbc2_xform_csc1(instance.get(), in.data(), nullptr, 2, out.data());
        for (int p = 0; p < 2; ++p) {
            EXPECT_EQ(out[p * l.stride + l.r], expected[p][0]);
            EXPECT_EQ(out[p * l.stride + l.g], expected[p][1]);
            EXPECT_EQ(out[p * l.stride + l.b], expected[p][2]);
            if (l.stride == 4) {
                // Red at position 2 means BGR0, with the filler last; otherwise it is 0RGB, with
                // the filler first.
                EXPECT_EQ(out[p * l.stride + (l.r == 2 ? 3 : 0)], 0xEE) << "the filler sample is not written";
            }
        }
    }
}

TEST(Csc1Engine, MaskedPixelsLeaveTheCacheAlone)
{
    const ColourTable table = ColourTableWriter::sampled("csc1", 3, 0, evenAxes(9), smooth);
    Instance instance = create(false, ColourTableWriter::write(table), 0);
    const uint8_t pixel[3] = {40, 90, 160};
    uint8_t alone[3];
    hbc2_xform_csc1(instance.get(), pixel, nullptr, 1, alone);

    // Pixels 0 and 1 equal; pixel 1 masked; pixels 2 and 3 equal to 0 as well, pixel 9 masked.
    Bytes in, out(30, 0xEE);
    for (int i = 0; i < 10; ++i)
        in.insert(in.end(), pixel, pixel + 3);
    // The highest bit of a mask byte belongs to its first pixel, and a set bit masks. 0x40 is thus
    // pixel 1 in the first byte and pixel 9 in the second; ten pixels take two bytes.
    const uint8_t mask[2] = {0x40, 0x40};
    hbc2_xform_csc1(instance.get(), in.data(), mask, 10, out.data());
    for (int p = 0; p < 10; ++p) {
        SCOPED_TRACE(p);
        const bool masked = p == 1 || p == 9;
        // Pixel 2 follows a masked pixel of the same colour and must get the converted colour, not
        // the 0 written for its neighbour. Masked samples are written as 0, so no 0xEE remains.
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[3 * p + c], masked ? 0 : alone[c]);
    }
}

TEST(Csc1Engine, TablelessModes)
{
    // The gray weights 307, 615 and 102 add up to 1024, so white stays 255. The shift cuts: 10,
    // 20, 30 gives 18430 >> 10 = 17, though the quotient is almost 18. The blck mode tells pure
    // white from everything else, and thrh hands the three samples through.
    const struct {
        const char *mode;
        uint32_t flags;
        std::array<uint8_t, 3> in;
        std::vector<uint8_t> out;
    } cases[] = {
        {"gray", 0, {255, 255, 255}, {255}},
        {"gray", HBC2_FLAG_INVERTED, {255, 255, 255}, {0}},
        {"gray", 0, {100, 0, 0}, {(307 * 100) >> 10}},
        {"gray", 0, {10, 20, 30}, {(307 * 10 + 615 * 20 + 102 * 30) >> 10}},
        {"gray", HBC2_FLAG_HIGH_QUALITY, {255, 255, 255}, {255}},
        {"blck", 0, {255, 255, 255}, {255}},
        {"blck", 0, {255, 255, 254}, {0}},
        {"blck", HBC2_FLAG_INVERTED, {255, 255, 255}, {0}},
        {"blck", HBC2_FLAG_INVERTED, {0, 255, 255}, {255}},
        {"thrh", 0, {1, 2, 3}, {1, 2, 3}},
        {"thrh", HBC2_FLAG_HIGH_QUALITY, {1, 128, 255}, {1, 128, 255}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.flags));
        const Bytes table = ColourTableWriter::mode(c.mode);
        Instance instance = create(false, table, c.flags);
        ASSERT_NE(instance.size, 0u);
        Bytes out(c.out.size(), 0xEE);
        hbc2_xform_csc1(instance.get(), c.in.data(), nullptr, 1, out.data());
        EXPECT_EQ(out, c.out);
        // A masked pixel is 0 in every sample.
        const uint8_t mask = 0x80;
        // The top bit of the mask byte marks the only pixel. The result is 0 for the inverted
        // cases as well; masking comes out the same whatever the mode.
        hbc2_xform_csc1(instance.get(), c.in.data(), &mask, 1, out.data());
        EXPECT_EQ(out, Bytes(c.out.size(), 0));
    }

    // 16-bit samples: pure white in and out.
    Instance gray = create(false, ColourTableWriter::mode("gray"), HBC2_FLAG_INPUT16 | HBC2_FLAG_OUTPUT16);
    const uint16_t white[3] = {65535, 65535, 65535};
    uint16_t y = 0;
    hbc2_xform_csc1(gray.get(), white, nullptr, 1, &y);
    // The 14-bit white 16383 widens to 16383 * 4 + 3 = 65535, so full scale is kept through the
    // inside precision.
    EXPECT_EQ(y, 65535);
}

TEST(Csc1Engine, FlagsAndInstanceSizes)
{
    const Bytes gray = ColourTableWriter::mode("gray");
    // A gray table carries no grid, so its size is the part that every instance has; the sums
    // below add what a grid needs.
    const uint32_t fixedPart = hbc2_create_csc1(static_cast<uint32_t>(gray.size()), gray.data(), 0, nullptr, 0);
    ASSERT_GT(fixedPart, 0u);

    const Bytes table = ColourTableWriter::write(ColourTableWriter::sampled("csc1", 3, 0, evenAxes(17), smooth));
    const auto size = [&](uint32_t flags) {
        return hbc2_create_csc1(static_cast<uint32_t>(table.size()), table.data(), flags, nullptr, 0);
    };
    const uint32_t n = 17;
    // With 17 points the grid adds 20973 bytes in normal quality and 89060 in high quality. A
    // change to the instance's layout has to change these sums too.
    EXPECT_EQ(size(0), fixedPart + 3 * n + 4 * n * n * n + 768 + 12 * (n - 1) + 310);
    EXPECT_EQ(size(HBC2_FLAG_HIGH_QUALITY), fixedPart + 6 * n + 8 * n * n * n + 49152 + 12 * (n - 1) + 310);
    EXPECT_EQ(size(HBC2_FLAG_OUTPUT16), size(HBC2_FLAG_HIGH_QUALITY));

    // Either 16-bit flag brings in high quality (1 becomes 5), while bit 8 is dropped for this
    // table and bit 16 is kept.
    const struct {
        uint32_t given, kept;
    } flags[] = {{1, 1 | 4}, {2, 2 | 4}, {8, 0}, {16 | 8, 16}, {4, 4}, {0, 0}};
    for (const auto &f : flags) {
        SCOPED_TRACE(f.given);
        Instance instance = create(false, table, f.given);
        EXPECT_EQ(hbc2_query_csc1_hint(instance.get()), f.kept);
    }
}

TEST(Csc1Engine, RefusedTablesAndInstances)
{
    const ColourTable good = ColourTableWriter::sampled("csc1", 3, 0, evenAxes(5), smooth);
    // Each case changes one thing in a copy of a table that is otherwise accepted, so a refusal
    // can be put down to that change.
    const auto changed = [&](auto change) {
        ColourTable t = good;
        change(t);
        return ColourTableWriter::write(t);
    };
    // The cuts below follow the layout of the bytes: 12 for the header, then 3 axes of 5
    // coordinates at 2 bytes, 30 in all, then the values. Eleven bytes end inside the header and
    // twenty inside the coordinates.
    const Bytes whole = ColourTableWriter::write(good);
    const Bytes coded = ColourTableWriter::write(ColourTableWriter::sampled("csc1", 3, 7, evenAxes(5), smooth));
    const struct {
        const char *name;
        Bytes table;
    } cases[] = {
        {"version 0020", changed([](ColourTable &t) { t.version = "0020"; })},
        {"csc2 magic", changed([](ColourTable &t) { t.magic = "csc2"; })},
        {"axis 0, 16, 16", changed([](ColourTable &t) { t.coordinates[1] = {0, 4096, 4096, 30000, 65535}; })},
        {"axis equal in 8 bits", changed([](ColourTable &t) { t.coordinates[2] = {0, 4096, 4200, 30000, 65535}; })},
        {"data type 4", changed([](ColourTable &t) { t.dataType = 4; })},
        {"four outputs", changed([](ColourTable &t) {
             // Every point gets a fourth value, so the data agrees with the header and only the
             // number of outputs is left to refuse.
             t.outputs = 4;
             for (auto &v : t.values)
                 v.push_back(0);
         })},
        {"one grid point", changed([](ColourTable &t) {
             for (auto &a : t.coordinates)
                 a = {65535};
             t.values.resize(1);
         })},
        {"values cut short", Bytes(whole.begin(), whole.end() - 1)},
        {"coordinates cut short", Bytes(whole.begin(), whole.begin() + 20)},
        {"header cut short", Bytes(whole.begin(), whole.begin() + 11)},
        {"coded stream cut short", Bytes(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(coded.size() / 2))},
        {"coded stream of eight bytes", Bytes(coded.begin(), coded.begin() + 12 + 30 + 8)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t size = hbc2_create_csc1(static_cast<uint32_t>(c.table.size()), c.table.data(), 0, nullptr, 0);
        // The size query may already refuse, or the table may fail only when it is built. In the
        // first case 65536 bytes are given, so that the second call cannot fail merely for being
        // offered none.
        Instance instance(size ? size : 1 << 16);
        EXPECT_EQ(hbc2_create_csc1(static_cast<uint32_t>(c.table.size()), c.table.data(), 0, instance.get(), instance.size), 0u);
        EXPECT_EQ(hbc2_xform_csc1(instance.get(), "abc", nullptr, 1, instance.get()), -1) << "no instance was built";
    }

    // An instance smaller than its size, or not aligned, is refused.
    const uint32_t size = hbc2_create_csc1(static_cast<uint32_t>(whole.size()), whole.data(), 0, nullptr, 0);
    // Eight spare bytes let the misaligned attempt start one byte further on and still have its
    // full size within the memory.
    Instance instance(size + 8);
    EXPECT_EQ(hbc2_create_csc1(static_cast<uint32_t>(whole.size()), whole.data(), 0, instance.get(), size - 1), 0u);
    EXPECT_EQ(hbc2_create_csc1(static_cast<uint32_t>(whole.size()), whole.data(), 0, instance.bytes.get() + 1, size), 0u);
    EXPECT_EQ(hbc2_create_csc1(static_cast<uint32_t>(whole.size()), nullptr, 0, nullptr, 0), 0u);
}

TEST(Csc2Engine, OutputsDataTypesAndDepthsFollowTheReference)
{
    const struct {
        uint8_t outputs, type;
        int points;
    } cases[] = {{4, 0, 17}, {12, 0, 9}, {6, 4, 17}, {8, 5, 9}, {1, 0, 5}};
    for (const auto &c : cases) {
        const ColourTable table = ColourTableWriter::sampled("csc2", c.outputs, c.type, evenAxes(c.points), smooth);
        for (uint32_t flags : kDepths) {
            SCOPED_TRACE(std::to_string(c.outputs) + " outputs, type " + std::to_string(c.type) + ", flags "
                         + std::to_string(flags));
            expectNearReference(true, table, flags);
        }
    }
}

TEST(Csc2Engine, WhiteLayoutsSizesAndRefusals)
{
    const ColourTable table = ColourTableWriter::sampled("csc2", 12, 0, evenAxes(17), smooth);
    const Bytes bytes = ColourTableWriter::write(table);
    Instance instance = create(true, bytes, 0);
    const uint8_t white[3] = {255, 255, 255};
    uint8_t out[12];
    hbc2_xform_csc2(instance.get(), white, 1, out);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ(out[c], table.values.back()[c] >> 8) << c;

    // The layout picks the input samples only.
    uint8_t rgb[12], bgr0[12];
    const uint8_t in[3] = {30, 140, 220};
    const uint8_t inBgr0[4] = {220, 140, 30, 0};
    hbc2_xform_csc2(instance.get(), in, 1, rgb);
    hbc2_set_csc2_rgb(instance.get(), HBC2_LAYOUT_BGR0);
    hbc2_xform_csc2(instance.get(), inBgr0, 1, bgr0);
    EXPECT_EQ(Bytes(rgb, rgb + 12), Bytes(bgr0, bgr0 + 12));

    // The size of a table of 12 outputs and 17 points in normal quality.
    const Bytes gray = ColourTableWriter::mode("gray");
    const uint32_t fixedPart = hbc2_create_csc1(static_cast<uint32_t>(gray.size()), gray.data(), 0, nullptr, 0);
    // 289 is 17 * 17, so the first term holds 51 + 12 * 4913 = 59007 bytes. With the other terms
    // the instance takes 60277 bytes beyond the fixed part, which is the same as for csc1.
    EXPECT_EQ(hbc2_create_csc2(static_cast<uint32_t>(bytes.size()), bytes.data(), 0, nullptr, 0),
              17 * (3 + 12 * 289) + fixedPart + 768 + 192 + 310);
    EXPECT_EQ(hbc2_query_csc2_hint(instance.get()), 0u);
    EXPECT_EQ(hbc2_query_csc1_hint(instance.get()), 0u) << "a csc2 instance is no csc1 instance";

    const auto refused = [](auto change) {
        ColourTable t = ColourTableWriter::sampled("csc2", 4, 0, evenAxes(5), smooth);
        change(t);
        const Bytes b = ColourTableWriter::write(t);
        return hbc2_create_csc2(static_cast<uint32_t>(b.size()), b.data(), 0, nullptr, 0) == 0;
    };
    // Data type 3 is accepted in a csc1 table but not in a csc2 table.
    EXPECT_TRUE(refused([](ColourTable &t) { t.dataType = 3; }));
    EXPECT_TRUE(refused([](ColourTable &t) {
        // Twelve outputs are accepted above, so 13 is the first number past the limit. The values
        // grow with it to keep the table consistent.
        t.outputs = 13;
        for (auto &v : t.values)
            v.resize(13);
    }));
    EXPECT_TRUE(refused([](ColourTable &t) { t.version = "0020"; }));
    EXPECT_TRUE(refused([](ColourTable &t) { t.values.pop_back(); }));
    EXPECT_TRUE(refused([](ColourTable &t) { t.magic = "csc1"; }));
    // The unchanged table has to pass; otherwise the refusals above could all come from a fault in
    // the common table.
    EXPECT_FALSE(refused([](ColourTable &) {}));
}
