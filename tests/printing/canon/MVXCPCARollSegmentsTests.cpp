#include "printing/canon/MVXCPCARollSegments.h"

#include <gtest/gtest.h>

namespace {

constexpr double mmPerPt = 25.4 / 72.0;

} // namespace

TEST(MVXCPCARollSegments, aPageIsCutIntoSegmentsAtItsCuts)
{
    struct Case
    {
        const char *name;
        double start, length;
        QList<double> cuts;
        QList<double> ends;
        QList<double> lengthsMm; // with 3 mm on top and 5 mm at the bottom
    };
    const Case cases[] = {
        {"no cuts: one segment", 100, 400, {}, {500}, {400 * mmPerPt + 8}},
        {"two cuts: three segments", 100, 400, {200, 350}, {200, 350, 500},
         {100 * mmPerPt + 8, 150 * mmPerPt + 8, 150 * mmPerPt + 8}},
        {"a cut at or before the previous end gives no segment", 100, 400, {100, 300, 300, 250}, {300, 500},
         {200 * mmPerPt + 8, 200 * mmPerPt + 8}},
        {"a cut past the end ends at the end", 0, 72, {36, 1000}, {36, 72}, {12.7 + 8, 12.7 + 8}},
        {"an empty page", 100, 0, {150}, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto segments = MVXCPCARollSegments::segments(c.start, c.length, c.cuts, 3, 5);
        ASSERT_EQ(segments.size(), c.ends.size());
        for (qsizetype i = 0; i < segments.size(); ++i) {
            EXPECT_DOUBLE_EQ(segments[i].endPt, c.ends[i]);
            EXPECT_NEAR(segments[i].lengthMm, c.lengthsMm[i], 1e-9);
        }
    }
    // Negative (borderless) margins can leave a segment without length: it is not sent.
    EXPECT_TRUE(MVXCPCARollSegments::segments(0, 2, {}, -1, -1).isEmpty());
}

TEST(MVXCPCARollSegments, automaticCutsDropPositiveTopAndBottomMargins)
{
    const MVXMargins margins{3, 4, 5, 6};
    for (int mode : {2, 3})
        EXPECT_EQ(MVXCPCARollSegments::marginsForAutoCut(margins, mode), (MVXMargins{0, 4, 0, 6}));
    for (int mode : {0, 1, 4})
        EXPECT_EQ(MVXCPCARollSegments::marginsForAutoCut(margins, mode), margins);
    EXPECT_EQ(MVXCPCARollSegments::marginsForAutoCut(MVXMargins{-1, -1, -2, -1}, 2), (MVXMargins{-1, -1, -2, -1}));
}
