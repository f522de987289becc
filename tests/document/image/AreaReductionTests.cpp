#include "document/image/MVXAreaReduction.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Rows = std::vector<std::vector<int>>;

// `input` (rows of samples, `channels` a pixel) reduced to `to`.
Rows reduce(const Rows &input, int channels, QSize to)
{
    const QSize from(int(input.front().size()) / channels, int(input.size()));
    MVXAreaReduction reduction(from, to, channels);
    Rows output;
    for (const auto &row : input) {
        const std::vector<unsigned char> bytes(row.begin(), row.end());
        reduction.addRow(bytes.data(), [&](const unsigned char *reduced, int y) {
            EXPECT_EQ(y, int(output.size()));
            output.emplace_back(reduced, reduced + to.width() * channels);
        });
    }
    return output;
}

} // namespace

// Each output sample is the mean of the input area it covers, an input
// pixel cut by an output edge counted in part on each side; every output
// row is handed on once, in order, by the last input row.
TEST(MVXAreaReduction, EachSampleIsTheMeanOfItsArea)
{
    const struct
    {
        const char *name;
        Rows input;
        int channels;
        QSize to;
        Rows expected;
    } cases[] = {
        {"halved across", {{0, 10, 20, 30}}, 1, {2, 1}, {{5, 25}}},
        {"three into two across", {{0, 30, 60}}, 1, {2, 1}, {{10, 50}}},
        {"three rows into two", {{0}, {30}, {60}}, 1, {1, 2}, {{10}, {50}}},
        {"into one pixel", {{10, 20}, {30, 40}}, 1, {1, 1}, {{25}}},
        {"kept size", {{7, 8}, {9, 10}}, 1, {2, 2}, {{7, 8}, {9, 10}}},
        {"RGB, channels apart", {{255, 0, 0, 0, 0, 255}}, 3, {1, 1}, {{128, 0, 128}}},
        {"rounded to nearest", {{0, 1, 1}}, 1, {1, 1}, {{1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(reduce(c.input, c.channels, c.to), c.expected);
    }
}

// A flat picture stays flat at any ratio: the weights of each output pixel
// add up to one, also where input pixels are cut.
TEST(MVXAreaReduction, FlatStaysFlatAtAnyRatio)
{
    for (const QSize to : {QSize(100, 7), QSize(333, 1), QSize(1, 211), QSize(97, 61)}) {
        SCOPED_TRACE(to.width());
        const Rows input(211, std::vector<int>(333 * 3, 201));
        const Rows output = reduce(input, 3, to);
        ASSERT_EQ(int(output.size()), to.height());
        for (const auto &row : output)
            EXPECT_EQ(row, std::vector<int>(size_t(to.width()) * 3, 201));
    }
}
