/*
 * Checks the geometry of a cell's container view on a canvas with real pages and controllers. The
 * content frame is the fixed input: border settings, rotation, resizing and moves change it or
 * what lies around it, and the container derives from it its own frame and those of its content,
 * border and decoration views. The container's frames are in view points, which lie (72, 12) from
 * the page points of the content frame, while the views inside it are placed from the container's
 * own corner. The container reaches 5 points past the bordered cell on each side.
 */
#include "views/cells/MVXCellContainerView.h"

#include "CellCanvas.h"
#include "RectExpectations.h"

#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"
#include "views/cells/MVXCellBorderView.h"
#include "views/cells/MVXImageCellView.h"
#include "views/cells/MVXViewRotation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The widths go in the order top, left, bottom, right: with {10, 20, 30, 40} the bordered cell
// starts 20 left of and 10 above the content. The wraps below pass empty widths and take their
// insets from the frame and back side instead.
MVXCellBorderSettings borderOfType(int type, const MVXEdgeInsets &widths, double overlap, double frame = 0,
                                   double backside = 0)
{
    MVXCellBorderSettings settings;
    settings.setBorderType(type);
    settings.setBorderWidths(widths);
    settings.setBorderOverlap(overlap);
    settings.setBorderFrame(frame);
    settings.setBorderBackside(backside);
    return settings;
}

class MVXCellContainerViewTest : public ::testing::Test
{
protected:
    MVXCellContainerView &containerOf(const QRectF &frame, double rotation = 0)
    {
        MVXCell *cell = cells.addCell(frame, nullptr, rotation);
        return *cells.controllerFor(cell)->view();
    }

    // gtest builds a new fixture for each test, so cells do not carry over between tests, but
    // those added within one test gather on the same canvas.
    CellCanvas cells;
};

} // namespace

// The page view puts the paper at (72, 12): content frames are page points,
// container frames view points.
TEST_F(MVXCellContainerViewTest, LaysOutContainerAndContentAroundTheBorder)
{
    const QRectF content(100, 100, 200, 150);
    struct Case
    {
        // Plain border traced: the content starts at (172, 112) in view points, the left width 20
        // and the margin 5 put the container at x = 147, and the overlap of 2 lets the content
        // view start at 25 - 2 = 23 and grow by 4 both ways.
        const char *name;
        MVXCellBorderSettings border;
        QRectF containerFrame;
        QRectF contentViewFrame;
        QRectF borderedCell;
    } const cases[] = {
        {"no border: a margin of 5 for the handles", borderOfType(0, {}, 0), {167, 107, 210, 160}, {5, 5, 200, 150},
         {172, 112, 200, 150}},
        {"plain border 10/20/30/40 with an overlap of 2", borderOfType(1, {10, 20, 30, 40}, 2), {147, 97, 270, 200},
         {23, 13, 204, 154}, {152, 102, 260, 190}},
        {"wrap with coloured sides: frame 20 + back 10 on every side", borderOfType(2, {}, 0, 20, 10),
         {137, 77, 270, 220}, {35, 35, 200, 150}, {142, 82, 260, 210}},
        {"wrap whose picture covers the sides: the content grows by the frame", borderOfType(4, {}, 0, 20, 10),
         {137, 77, 270, 220}, {15, 15, 240, 190}, {142, 82, 260, 210}},
    };
    // One container takes the borders in turn, so each setting must replace the layout of the one
    // before and leave nothing of it behind.
    MVXCellContainerView &container = containerOf(content);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        container.setBorderSettings(c.border);
        expectRect(container.frame(), c.containerFrame, 1e-6);
        expectRect(container.contentView()->frame(), c.contentViewFrame, 1e-6);
        expectRect(container.containerFrame(), c.borderedCell, 1e-6);
        // The content frame is the page's view of the cell and must stay the same whatever the
        // border adds around it.
        expectRect(container.contentFrame(), content, 1e-6);
    }
}

// A turned cell's content frame keeps its unturned size and gives the turned place of its own
// top-left corner. The centre is (200, 175), and the corner's offset (-100, -75) becomes (75,
// -100) after a quarter turn, which gives (275, 75).
TEST_F(MVXCellContainerViewTest, TurningKeepsTheCentreAndMovesTheContentOrigin)
{
    MVXCellContainerView &container = containerOf(QRectF(100, 100, 200, 150));
    const QPointF centre = frameBoundingRectCenter(container);

    container.setRotation(90);

    EXPECT_NEAR(frameBoundingRectCenter(container).x(), centre.x(), 1e-9);
    EXPECT_NEAR(frameBoundingRectCenter(container).y(), centre.y(), 1e-9);
    // The cell's own top-left corner now lies at the upper right of its outline.
    expectRect(container.contentFrame(), QRectF(275, 75, 200, 150), 1e-6);
    // The upright box around the turned container: its 210 x 160 become 160 x 210 about the centre
    // (272, 187) in view points.
    expectRect(container.superviewContainerFrame(), QRectF(72 + 200 - 80, 12 + 175 - 105, 160, 210), 1e-6);
}

// The turn is about the frame's centre (60, 45), so a quarter turn swaps the sides around it: 60 -
// 25 = 35 and 45 - 50 = -5.
TEST_F(MVXCellContainerViewTest, BoundingBoxOfATurnedNode)
{
    MVXCanvasNode node;
    node.setFrame(QRectF(10, 20, 100, 50));
    expectRect(frameBoundingRect(node), QRectF(10, 20, 100, 50), 1e-6);
    node.setFrameCenterRotation(90);
    expectRect(frameBoundingRect(node), QRectF(35, -5, 50, 100), 1e-6);
    EXPECT_NEAR(frameBoundingRectCenter(node).x(), 60, 1e-9);
    EXPECT_NEAR(frameBoundingRectCenter(node).y(), 45, 1e-9);
}

TEST_F(MVXCellContainerViewTest, MovementTypeAndContentViewReplacement)
{
    MVXCellContainerView &container = containerOf(QRectF(100, 100, 200, 150));
    EXPECT_EQ(container.movementType(), MVXCellMovementCell);
    const QRectF frame = container.frame();
    container.setMovementType(MVXCellMovementCrop);
    EXPECT_EQ(container.frame(), frame);

    // The guarded pointer turns null when its object is deleted, which shows that replacing the
    // content view deletes the old one; the border view must then let go of it too.
    QPointer<MVXCellView> old = container.contentView();
    ASSERT_TRUE(old);
    container.setContentView(nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(container.contentView(), nullptr);
    EXPECT_EQ(container.borderView()->contentView(), nullptr);
}

// The delta is growth, not pointer movement: 20 at the left edge widens the cell by 20 and shifts
// its origin to 80. About the centre, half of the growth goes to each side, and in proportion a
// width of 240 brings the height to 240 * 3 / 4 = 180.
TEST_F(MVXCellContainerViewTest, ResizeKeepsTheMinimumAndTheConstrainingRect)
{
    struct Case
    {
        const char *name;
        QSizeF delta;
        qint32 position;
        bool proportional;
        QRectF expected;
    } const cases[] = {
        {"shrinking stops at 50 points", {-300, -300}, MVXResizeRight | MVXResizeBottom, false, {100, 100, 50, 50}},
        {"the left edge moves the origin", {20, 0}, MVXResizeLeft, false, {80, 100, 220, 150}},
        {"about the centre", {20, 10}, MVXResizeCenter, false, {90, 95, 220, 160}},
        {"proportional keeps 4:3", {40, 0}, MVXResizeRight | MVXResizeBottom, true, {100, 100, 240, 180}},
        {"the page's printable area bounds the growth", {2000, 0}, MVXResizeRight, false, {100, 100, 0, 150}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new cell for each case, since a resize changes the frame the next case would start
        // from.
        MVXCellContainerView &container = containerOf(QRectF(100, 100, 200, 150));
        container.prepareEdit();
        container.resizeWithDeltaAndPosition(c.delta, c.position, c.proportional);
        const QRectF result = container.contentFrame();
        // A width of 0 marks the case whose right edge is taken from the page's constraining
        // rectangle rather than from the table.
        if (c.expected.width() == 0) {
            const QRectF constraining = cells.model.page(0)->getConstrainingRect();
            EXPECT_NEAR(result.right(), constraining.right(), 1e-6);
            EXPECT_EQ(result.height(), 150);
            continue;
        }
        expectRect(result, c.expected, 1e-6);
    }
}

// The frames are in the container's coordinates. For the plain border the content view (23, 13,
// 204, 154) grown by 5 on each side gives (18, 8, 214, 164); for both wraps it is the bare cell
// (35, 35, 200, 150) that grows, to (30, 30, 210, 160).
TEST_F(MVXCellContainerViewTest, TheDecorationFollowsTheVisibleCellWithRoomForTheHandles)
{
    struct Case
    {
        const char *name;
        MVXCellBorderSettings border;
        QRectF frame;
    } const cases[] = {
        {"no border: the container's bounds", borderOfType(0, {}, 0), {0, 0, 210, 160}},
        {"a plain border keeps its overlap inside", borderOfType(1, {10, 20, 30, 40}, 2), {18, 8, 214, 164}},
        {"a wrap's overlap is left out", borderOfType(2, {}, 3, 20, 10), {30, 30, 210, 160}},
        {"the wrap whose picture covers the sides leaves out its frame too", borderOfType(4, {}, 0, 20, 10),
         {30, 30, 210, 160}},
    };
    MVXCellContainerView &container = containerOf(QRectF(100, 100, 200, 150));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        container.setBorderSettings(c.border);
        EXPECT_EQ(container.decorationView()->frame(), c.frame);
    }
}

// A drag or an arrow key moves the content frame alone; the container must end
// exactly where laying it out again from the moved frame puts it, and what it
// holds where that layout puts it, for every kind of border and turned cells.
TEST_F(MVXCellContainerViewTest, AMoveLaysOutAsTheMovedFrameDoes)
{
    const MVXCellBorderSettings borders[] = {borderOfType(0, {}, 0), borderOfType(1, {10, 20, 30, 40}, 2),
                                             borderOfType(2, {}, 3, 20, 10), borderOfType(4, {}, 0, 20, 10)};
    const double rotations[] = {0, 33.3, 90, 211};
    const QPointF offsets[] = {{1, 0}, {-7.25, 3.5}, {0.1, -0.3}};
    for (const MVXCellBorderSettings &border : borders)
        for (const double rotation : rotations) {
            SCOPED_TRACE(testing::Message() << "border " << border.borderType() << ", turned " << rotation);
            const QRectF frame(100.3, 97.7, 200, 150);
            MVXCellContainerView &moved = containerOf(frame, rotation);
            MVXCellContainerView &laidOut = containerOf(frame, rotation);
            moved.setBorderSettings(border);
            laidOut.setBorderSettings(border);
            // The offsets add up on both containers, so a difference left by one move would carry
            // into the next comparison.
            for (const QPointF &offset : offsets) {
                moved.moveContentFrameBy(offset);
                laidOut.setContentFrame(laidOut.contentFrame().translated(offset));
                // Points and rectangles compare here with Qt's own operators, which allow for
                // rounding in floating point.
                EXPECT_EQ(moved.contentFrame(), laidOut.contentFrame());
                EXPECT_EQ(moved.frame(), laidOut.frame());
                EXPECT_EQ(moved.frameCenterRotation(), laidOut.frameCenterRotation());
                EXPECT_EQ(moved.contentView()->frame(), laidOut.contentView()->frame());
                EXPECT_EQ(moved.borderView()->frame(), laidOut.borderView()->frame());
                EXPECT_EQ(moved.decorationView()->frame(), laidOut.decorationView()->frame());
            }
        }
}
