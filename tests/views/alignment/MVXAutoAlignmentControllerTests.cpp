/*
 * Pins down how MVXAutoAlignmentController builds guide lines and snaps rectangles to them. One
 * test lets the controller make the lines from a paper and a cell. The others put lines on the
 * overlay through the fixture, then check the returned rectangle, the visible lines or what
 * stopAligning leaves behind. The order in which lines are added settles some ties, so the order
 * inside each table row matters.
 */
#include "views/alignment/MVXAutoAlignmentController.h"

#include "views/alignment/MVXAlignmentLine.h"
#include "views/cells/MVXCellContainerView.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Written in the tables as {at, horizontal, edge, manualArea}: {102, true, false, 0} is a manual
// horizontal line at y = 102 for page 0, and {47, false} is an automatic vertical one at x = 47.
struct LineSpec
{
    double at; // y of a horizontal line, x of a vertical one
    bool horizontal = true;
    bool edge = false;
    qsizetype manualArea = -1; // a manual line of this page; -1: automatic
};

// Snapping in the overlay's own coordinates, over lines made by hand.
class MVXAutoAlignmentControllerTest : public ::testing::Test
{
protected:
    void setLines(const QList<LineSpec> &specs)
    {
        // A fresh overlay: manual lines outlive stopAligning.
        controller = std::make_unique<MVXAutoAlignmentController>();
        for (const LineSpec &spec : specs) {
            const QPointF start = spec.horizontal ? QPointF(0, spec.at) : QPointF(spec.at, 0);
            const QPointF end = spec.horizontal ? QPointF(2000, spec.at) : QPointF(spec.at, 2000);
            auto line = std::make_shared<MVXAlignmentLine>(start, end, false, spec.edge, spec.horizontal);
            if (spec.manualArea >= 0) {
                line->setIsManual(true);
                line->setArea(spec.manualArea);
            }
            controller->view()->addLine(line);
        }
    }
    // Gives one flag per overlay line, in the order the specs went to setLines, so a table row can
    // list its expected flags in the same order as its lines.
    QList<bool> visibility() const
    {
        QList<bool> visible;
        for (const auto &line : controller->view()->getLines())
            visible << line->isVisible();
        return visible;
    }

    std::unique_ptr<MVXAutoAlignmentController> controller = std::make_unique<MVXAutoAlignmentController>();
};

} // namespace

TEST_F(MVXAutoAlignmentControllerTest, PaperCentreLinesLieOnHalfPointsAndCellLinesOnWholeOnes)
{
    controller->setAlignOnCenter(true);
    controller->setAlignOnEdges(true);
    // The paper's centre (300.2, 350) gives lines at 300.5 and 350.5. The cell's centre 200.2
    // gives 201 and its left edge 150.2 gives 151, so cell lines go up to the next whole point,
    // not to the nearest.
    controller->fillWithPaperAndCells(QRectF(100.2, 50.0, 400.0, 600.0), false, {QRectF(150.2, 100.6, 100, 50)});
    const auto &lines = controller->view()->getLines();
    // Two centre lines for the paper and six lines for the cell. The test stops here on another
    // count, because the indexing below needs all eight.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0]->start(), QPointF(100.5, 350.5));
    EXPECT_EQ(lines[0]->end(), QPointF(500.5, 350.5));
    EXPECT_TRUE(lines[0]->isHorizontal());
    EXPECT_EQ(lines[1]->start(), QPointF(300.5, 50.5));
    EXPECT_EQ(lines[1]->end(), QPointF(300.5, 650.5));
    // The other cell: its centres, then top, bottom, left and right, across the paper.
    const QList<double> at{126, 201, 101, 151, 151, 251};
    for (qsizetype i = 0; i < at.size(); ++i) {
        SCOPED_TRACE(i);
        const auto &line = lines[i + 2];
        EXPECT_EQ(line->isHorizontal() ? line->start().y() : line->start().x(), at[i]);
        EXPECT_EQ(line->isEdge(), i >= 2);
        EXPECT_FALSE(line->isVisible());
    }
    EXPECT_EQ(lines[2]->start().x(), 101);
    EXPECT_EQ(lines[2]->end().x(), 501);

    controller->setAlignOnCenter(false);
    controller->setAlignOnEdges(false);
    // The second fill replaces the eight lines of the first: one is left, not nine.
    controller->fillWithPaperAndCells(QRectF(100.2, 50.0, 400.0, 600.0), true, {QRectF(150, 100, 100, 50)});
    ASSERT_EQ(controller->view()->getLines().size(), 1) << "roll paper has no horizontal centre; no cell lines";
    EXPECT_FALSE(controller->view()->getLines()[0]->isHorizontal());
}

// The reach is just under 7 points. Among automatic lines within it the farther one wins: a top at
// 100 with lines at 102 and 105 ends at 105. An edge line may be slightly nearer and still win, as
// 2.7 points against 3 does at 97.3. Manual lines stay visible whether or not they matched, so
// their flags do not tell which line was used.
TEST_F(MVXAutoAlignmentControllerTest, MovedRectangles)
{
    struct Case
    {
        const char *name;
        QList<LineSpec> lines;
        QRectF rect;
        qsizetype area;
        QPointF expectedOrigin;
        QList<bool> visible;
    } const cases[] = {
        {"6.9 points away snaps", {{500}}, {100, 506.9, 50, 50}, 0, {100, 500}, {true}},
        {"7 points away does not", {{500}}, {100, 507, 50, 50}, 0, {100, 507}, {false}},
        {"the farther of two lines wins", {{102}, {105}}, {20, 100, 50, 50}, 0, {20, 105}, {false, true}},
        {"whatever their order", {{105}, {102}}, {20, 100, 50, 50}, 0, {20, 105}, {true, false}},
        {"an edge wins a tie within half a point", {{103}, {97.3, true, true}}, {20, 100, 50, 50}, 0, {20, 97.3},
         {false, true}},
        {"equal lines keep the first", {{97}, {103}}, {20, 100, 50, 50}, 0, {20, 97}, {true, false}},
        {"a manual line beats an earlier automatic one", {{105}, {102, true, false, 0}}, {20, 100, 50, 50}, 0,
         {20, 102}, {false, true}},
        {"a farther automatic line still beats an earlier manual one", {{102, true, false, 0}, {105}},
         {20, 100, 50, 50}, 0, {20, 105}, {true, true}},
        {"a manual line of another page does not count", {{102, true, false, 1}}, {20, 100, 50, 50}, 0, {20, 100},
         {true}},
        {"centres and both axes", {{153}, {47, false}}, {20, 100, 50, 100}, 0, {22, 103}, {true, true}},
        {"a candidate at 0 never snaps", {{3}, {2, false}}, {0, 0, 50, 50}, 0, {0, 0}, {false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLines(c.lines);
        // In the row for both axes the rectangle's centre is (45, 150) and the lines are at x = 47
        // and y = 153, so the origin shifts by (2, 3) from (20, 100) to (22, 103).
        const QRectF r = controller->alignRect(c.rect, 0, c.area, nullptr);
        EXPECT_NEAR(r.x(), c.expectedOrigin.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.expectedOrigin.y(), 1e-9);
        EXPECT_EQ(r.size(), c.rect.size());
        EXPECT_EQ(visibility(), c.visible);
    }
}

// The rectangle starts with x from 100 to 300 and y from 100 to 200, and the edges that the handle
// moves are matched. Unlike a move, a corner takes the nearer line: bottom 200 to 203 is 3 points,
// right 300 to 302 is 2, so the width becomes 202 and the height stays. In the proportional case
// the left edge moves by 6, and 6 * 100 / 200 = 3 moves the top.
TEST_F(MVXAutoAlignmentControllerTest, ResizedRectangles)
{
    const qint32 topLeft = MVXResizeTop | MVXResizeLeft;
    const qint32 bottomRight = MVXResizeBottom | MVXResizeRight;
    struct Case
    {
        const char *name;
        QList<LineSpec> lines;
        qint32 position;
        bool proportional;
        QRectF expected;
    } const cases[] = {
        {"the right handle snaps to vertical lines only", {{103}, {304, false}}, MVXResizeRight, false,
         {100, 100, 204, 100}},
        {"the nearer axis of a corner", {{203}, {302, false}}, bottomRight, false, {100, 100, 202, 100}},
        {"a tie keeps the horizontal line", {{202}, {302, false}}, bottomRight, false, {100, 100, 200, 102}},
        {"proportional top-left: the left edge by 6 takes the top by 3", {{94, false}}, topLeft, true,
         {94, 97, 206, 103}},
        {"the top handle", {{95}}, MVXResizeTop, false, {100, 95, 200, 105}},
        {"from the centre both sides move", {{96, false}}, MVXResizeCenter, false, {96, 100, 208, 100}},
        {"nothing in reach", {{120}}, MVXResizeTop, false, {100, 100, 200, 100}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setLines(c.lines);
        const QRectF r = controller->alignResizedRect(QRectF(100, 100, 200, 100), 0, 0, c.position, c.proportional,
                                                     nullptr);
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
    }
}

TEST_F(MVXAutoAlignmentControllerTest, StoppingKeepsOnlyTheManualLines)
{
    setLines({{100}, {200, true, false, 0}, {300, false}});
    controller->stopAligning();
    ASSERT_EQ(controller->view()->getLines().size(), 1);
    EXPECT_TRUE(controller->view()->getLines()[0]->isManual());
    // The press area is a band of 2 points on either side of the manual line at y = 200, along its
    // whole length of 2000.
    EXPECT_EQ(controller->view()->shape().boundingRect(), QRectF(0, 198, 2000, 4)) << "only manual lines take presses";
}
