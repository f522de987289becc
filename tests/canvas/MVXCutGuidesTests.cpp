/*
 * Checks the arithmetic that turns cells into cut positions, page pieces and print extents,
 * without building a page view. Cell outlines go through spansForCells, which merges them into
 * groups down the page, and automaticCutPositions places cuts at the ends of those groups. The
 * later tests feed hand-made guides straight to the functions that count pieces, widen extents and
 * list positions. An extent is a start and a length, so {12, 200} ends at 212.
 */
#include "canvas/MVXCutGuides.h"

#include "views/MVXGuide.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Guides for the queries: position and kind; hidden ones too.
class GuideList
{
public:
    // Returns the list itself so that calls can be chained; guides stay in the order of adding,
    // which lets a test hand them over unsorted.
    GuideList &add(qint64 position, bool manual = false, bool hidden = false)
    {
        auto guide = std::make_unique<MVXGuide>();
        guide->position = position;
        guide->manualCutline = manual;
        guide->hidden = hidden;
        _guides.push_back(std::move(guide));
        return *this;
    }
    QList<const MVXGuide *> list() const
    {
        QList<const MVXGuide *> list;
        for (const auto &guide : _guides)
            list << guide.get();
        return list;
    }

private:
    // Owned through pointers so that a guide keeps its address while the vector grows. What list()
    // hands out is good only as long as this object lives.
    std::vector<std::unique_ptr<MVXGuide>> _guides;
};

MVXCellOutline cellSpanning(double top, double bottom)
{
    return MVXCellOutline{QRectF(100, top, 100, bottom - top), 0.0};
}

} // namespace

TEST(MVXCutGuides, AutomaticCutsFollowTheGroupsOfCellsForEachMode)
{
    const QList<MVXCellOutline> separate{cellSpanning(12, 112), cellSpanning(112, 212)};
    // Shrunk, these run from 17 to 107 and from 105 to 195; they overlap and merge into 17 to 195,
    // which leaves one cut at 195.
    const QList<MVXCellOutline> overlapping{cellSpanning(12, 112), cellSpanning(100, 200)};
    // Shrunk, these run from 17 to 107 and from 107 to 197; sharing just an end point does not
    // merge them.
    const QList<MVXCellOutline> touching{cellSpanning(12, 112), cellSpanning(102, 202)};
    struct Case
    {
        const char *name;
        QList<MVXCellOutline> cells;
        int mode;
        // Borderless moves a cut 4 points into its group in these cases: 207 becomes 203 and 17
        // becomes 21.
        bool borderless;
        double topMargin;
        QList<qint64> expected;
    } const cases[] = {
        {"after the last group", separate, 0, false, 0, {207}},
        {"after every group", separate, 1, false, 0, {107, 207}},
        {"before and after every group", separate, 2, false, 0, {17, 107, 117, 207}},
        {"custom marks make no automatic cut", separate, 3, false, 0, {}},
        {"no automatic cuts", separate, 4, false, 0, {}},
        {"an unknown mode", separate, 7, false, 0, {}},
        {"borderless, after the last group", separate, 0, true, -3, {203}},
        {"borderless, after every group", separate, 1, true, -3, {103, 203}},
        {"borderless, before and after", separate, 2, true, -3, {21, 103, 121, 203}},
        {"overlapping cells are one group", overlapping, 1, false, 0, {195}},
        {"touching spans stay two groups", touching, 1, false, 0, {107, 197}},
        {"no cells, no cut", {}, 0, false, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXSpanSet spans = MVXCutGuides::spansForCells(c.cells);
        EXPECT_EQ(MVXCutGuides::automaticCutPositions(spans, c.mode, c.borderless, c.topMargin), c.expected);
    }
    // The spans themselves: each cell shrunk by 5 points.
    QList<MVXSpan> spans;
    MVXCutGuides::spansForCells(separate).enumerateSpansUsingBlock(
        [&](double start, double end, bool &) { spans << MVXSpan{start, end}; });
    EXPECT_EQ(spans, (QList<MVXSpan>{{17, 107}, {117, 207}}));
}

TEST(MVXCutGuides, ABorderlessGroupReachingIntoTheOverhangIsCutBelowThePaperEdge)
{
    // A cell from y -10 in a 12-point top overhang: the cut before it lies at 1 + 12.
    const MVXSpanSet spans = MVXCutGuides::spansForCells({cellSpanning(-10, 90)});
    // The shrunk group runs from -5 to 85. Its start moved in by 4 would be -1 and is raised to
    // 13; its end goes to 81, the same 4 points in as with the 3-point overhang above.
    EXPECT_EQ(MVXCutGuides::automaticCutPositions(spans, 2, true, -12), (QList<qint64>{13, 81}));
}

TEST(MVXCutGuides, PiecesCountTheCutsInTheirOrderAlongThePage)
{
    const MVXExtent images{12, 200};
    struct Case
    {
        const char *name;
        MVXExtent images;
        // Pieces are the counted cuts plus one. The images end at 212, so 207 still splits off a
        // last piece, while 211 does not.
        QList<qint64> automatic;
        quint64 expected;
    } const cases[] = {
        {"two cuts inside", images, {107, 207}, 3},
        {"the last cut within a point of the end", images, {107, 211}, 2},
        {"marks made out of order", MVXExtent{12, 388}, {300, 100}, 3},
        {"the same position twice", images, {107, 107}, 2},
        {"no cut", images, {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GuideList guides;
        for (const qint64 position : c.automatic)
            guides.add(position);
        guides.add(150, true).add(160, false, true); // a manual cut line and a hidden guide never count
        EXPECT_EQ(MVXCutGuides::numberOfCutSections(c.images, guides.list(), false), c.expected);
    }
    GuideList guides;
    guides.add(107).add(207);
    EXPECT_EQ(MVXCutGuides::numberOfCutSections(images, guides.list(), true), 1u) << "hidden guides";
}

TEST(MVXCutGuides, ExtentsAndPositionsForThePrintRun)
{
    const MVXExtent images{12, 200};
    GuideList manual;
    manual.add(230, true);
    // The end moves to one point past the guide: 230 + 1 - 12 = 219. A manual cut line counts
    // here, though it does not count for the pieces.
    EXPECT_EQ(MVXCutGuides::imageAndCutsExtents(images, manual.list(), false), (MVXExtent{12, 219}));
    GuideList above;
    above.add(5);
    // The start moves up to the guide and the end stays at 212, hence the length 207.
    EXPECT_EQ(MVXCutGuides::imageAndCutsExtents(images, above.list(), false), (MVXExtent{5, 207}));
    EXPECT_EQ(MVXCutGuides::imageAndCutsExtents(images, above.list(), true), images) << "hidden guides";

    GuideList mixed;
    // Unsorted, with a repeated 107 and a hidden 400: the positions come back ascending, without
    // repeats, and for one kind of guide per call.
    mixed.add(207).add(107).add(107).add(300, true).add(250, true).add(400, false, true);
    EXPECT_EQ(MVXCutGuides::cuttingPositions(mixed.list(), false, false), (QList<qint64>{107, 207}));
    EXPECT_EQ(MVXCutGuides::cuttingPositions(mixed.list(), false, true), (QList<qint64>{250, 300}));
    EXPECT_TRUE(MVXCutGuides::cuttingPositions(mixed.list(), true, false).isEmpty());

    // Cells reaching y 212, no visible guide, no crop marks: from the top of the page view.
    EXPECT_EQ(MVXCutGuides::imageExtents({QRectF(100, 12, 100, 100), QRectF(100, 112, 100, 100)}, QRectF(), false),
              (MVXExtent{0, 212}));
    // With visible guides the extent starts at the first cell; crop marks widen it.
    EXPECT_EQ(MVXCutGuides::imageExtents({QRectF(100, 40, 100, 100)}, QRectF(), true), (MVXExtent{40, 100}));
    // The crop marks reach from 20 to 160 and enclose the cell's 40 to 140, so they set both ends.
    EXPECT_EQ(MVXCutGuides::imageExtents({QRectF(100, 40, 100, 100)}, QRectF(80, 20, 140, 140), true),
              (MVXExtent{20, 140}));
}
