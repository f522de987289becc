/*
 * Checks the arithmetic that turns a segment's height in points and its margins into millimetres
 * of paper, and which margins remain under each auto-cut mode.
 */
#include "printing/canon/MVXCPCARollSegments.h"

#include <gtest/gtest.h>

namespace {

constexpr double mmPerPt = 25.4 / 72.0;

} // namespace

TEST(MVXCPCARollSegments, aSegmentsPaperIsItsHeightWithTheTopAndBottomMargins)
{
    const MVXMargins margins{3, 7, 5, 9}; // left and right do not count
    // 36 pt is half an inch, 12.7 mm; the top margin of 3 mm and the bottom one of 5 mm make it
    // 20.7 mm.
    const struct
    {
        double heightPt;
        double lengthMm;
    } cases[] = {{400, 400 * mmPerPt + 8}, {100, 100 * mmPerPt + 8}, {150, 150 * mmPerPt + 8}, {36, 12.7 + 8}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.heightPt);
        EXPECT_NEAR(MVXCPCARollSegments::lengthMm(c.heightPt, margins), c.lengthMm, 1e-9);
    }
    // Negative (borderless) margins can leave a segment without length.
    EXPECT_LE(MVXCPCARollSegments::lengthMm(2, MVXMargins{-1, 0, -1, 0}), 0);
}

TEST(MVXCPCARollSegments, automaticCutsDropPositiveTopAndBottomMargins)
{
    const MVXMargins margins{3, 4, 5, 6};
    for (int mode : {2, 3})
        EXPECT_EQ(MVXCPCARollSegments::marginsForAutoCut(margins, mode), (MVXMargins{0, 4, 0, 6}));
    for (int mode : {0, 1, 4})
        EXPECT_EQ(MVXCPCARollSegments::marginsForAutoCut(margins, mode), margins);
    // Negative margins stay as they are, even in a mode that sets positive ones to 0.
    EXPECT_EQ(MVXCPCARollSegments::marginsForAutoCut(MVXMargins{-1, -1, -2, -1}, 2), (MVXMargins{-1, -1, -2, -1}));
}
