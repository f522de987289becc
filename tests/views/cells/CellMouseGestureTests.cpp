/*
 * Drives mouse gestures on cells by press, move and release, and checks what reaches the document.
 * The first test sends Qt events to the viewport; the others call the container's mouse methods
 * with scene positions, often through drag(). A gesture shows its progress in the view, with guide
 * lines on the canvas's overlay, and writes the cell's frame on release. Leaving the permitted
 * area ends it early and hands over to a drag that starts from a posted event. The active handle,
 * movement type and modifiers decide between moving, resizing, turning and copying.
 */
#include "views/cells/MVXCellMouseGesture.h"

#include "CellCanvas.h"
#include "RectExpectations.h"

#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"
#include "scene/MVXDragService.h"
#include "views/MVXDocumentScrollView.h"
#include "views/alignment/MVXAlignmentLine.h"
#include "views/alignment/MVXAutoAlignmentController.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellDecorationView.h"

#include "platform/UndoManager.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Cells on a free page of 600 by 800 points, driven through their
// containers with exact scene positions.
class CellMouseGestureTest : public ::testing::Test
{
protected:
    // The width of 600 puts the paper's vertical centre line at about x = 300.5, which the
    // snapping tests aim for with a cell centre at 298.
    CellMouseGestureTest() { canvas.model.setPageSize(QSizeF(600, 800)); }

    MVXCellViewController &add(const QRectF &frame, qint32 type = MVXCellMovementCell)
    {
        MVXCellViewController &controller = *canvas.controllerFor(canvas.addCell(frame));
        controller.setCellMovementType(type);
        return controller;
    }
    // A point of the page (page points) on the scene.
    QPointF scenePoint(const QPointF &page)
    {
        // The point travels as the corner of an empty rectangle, so it goes through the same
        // page-to-view conversion as cell frames before it is mapped to the scene.
        MVXPageViewController &controller = canvas.page();
        return controller.clippingView()->mapToScene(
            controller.cells().frameForRectNonIntegral(QRectF(page, QSizeF())).topLeft());
    }
    static QPointF handleCentre(MVXCellViewController &cell, qint32 handle)
    {
        const MVXCellDecorationView &decoration = *cell.view()->decorationView();
        return decoration.mapToScene(decoration.rectForHandle(handle).center());
    }
    // Presses on `handle` (or the body at `from`), moves by `by` in `steps` and releases.
    static void drag(MVXCellViewController &cell, qint32 handle, const QPointF &from, const QPointF &by,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier, int steps = 2)
    {
        // The handle has to be set before the press. It is cleared after the release so that a
        // later drag on the same cell does not start as a resize.
        cell.gestures().setActiveDecorationHandle(handle);
        MVXCellContainerView &container = *cell.view();
        container.mouseDown(from, modifiers);
        // Each position is measured from the press, not from the previous step, so the last one
        // lands exactly on from + by: with two steps, (188, 5) passes through (94, 2.5).
        for (int i = 1; i <= steps; ++i)
            container.mouseDragged(from + by * i / steps, modifiers);
        container.mouseUp();
        cell.gestures().setActiveDecorationHandle(MVXCellHandleNone);
    }

    CellCanvas canvas;
};

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons buttons)
{
    // Qt reports no causing button for a move and gives the held ones in `buttons`. For a release
    // it is the other way round: the left button is the cause and the caller passes no held
    // buttons.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(CellMouseGestureTest, DraggingTheBodySnapsToThePaperCentreAndWritesOnceOnRelease)
{
    MVXCellViewController &cell = add(QRectF(60, 60, 100, 80));
    cell.selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    MVXDocumentScrollView *view = canvas.canvas().documentScrollView();
    // The viewport points below come from the view's scene mapping, so the view needs its size and
    // the pages their places before the mapping is used.
    canvas.canvas().view()->resize(1000, 1000);
    canvas.canvas().view()->show();
    canvas.canvas().arrangement().arrangeDocument();
    QWidget *viewport = view->viewport();
    const QPoint from = view->mapFromScene(scenePoint(QPointF(110, 100)));
    // The cell's centre ends 2.5 points short of the paper's vertical centre line.
    const QPoint to = from + QPoint(188, 30);

    sendMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, from + QPoint(100, 10), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, to, Qt::LeftButton);
    EXPECT_EQ(cell.cell()->frame(), QRectF(60, 60, 100, 80)) << "nothing written during the drag";
    EXPECT_TRUE(cell.gestures().moving());
    MVXAutoAlignmentView &overlay = *canvas.canvas().alignment().controller().view();
    MVXAutoAlignmentView::Line matched;
    for (const auto &line : overlay.getLines())
        if (line->isVisible())
            matched = line;
    // Stops the test if no line matched, since the pointer is dereferenced next.
    ASSERT_TRUE(matched) << "the matched line shows";
    EXPECT_FALSE(matched->isHorizontal());
    // During the drag the moved position is found in the view's contentFrame; the cell's own frame
    // still holds the old one, so the line is compared with the view.
    const QPointF centre = cell.view()->parentItem()->mapToScene(
        canvas.page().cells().frameForRectNonIntegral(cell.view()->contentFrame()).center());
    EXPECT_NEAR(overlay.mapToScene(matched->start()).x(), centre.x(), 1e-9);

    sendMouse(viewport, QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_FALSE(cell.gestures().moving());
    EXPECT_TRUE(overlay.getLines().isEmpty()) << "the automatic lines go with the release";
    const QRectF moved = cell.cell()->frame();
    // The pointer went down by 30, so 60 becomes 90. Vertically nothing snaps, because the cell's
    // centre is then at 130, far from the paper's horizontal centre line.
    EXPECT_NEAR(moved.y(), 90, 1e-9);
    EXPECT_NEAR(moved.center().x(), cell.view()->contentFrame().center().x(), 1e-9);
    // The centre snaps to about 300.5 and half the width is 50, which gives 250.5; without the
    // snap x would be 60 + 188 = 248.
    EXPECT_NEAR(moved.x(), 250.5, 1.0);
    platform::UndoManager &undo = canvas.model.undoManager();
    undo.undo();
    EXPECT_EQ(cell.cell()->frame(), QRectF(60, 60, 100, 80));
    EXPECT_FALSE(undo.canUndo()) << "one step for the whole drag";
}

TEST_F(CellMouseGestureTest, DraggingBeyondWhereCellsMayGoHandsTheCellsToADrag)
{
    MVXCellViewController &cell = add(QRectF(60, 60, 100, 80));
    cell.setSelected(true);
    // This rectangle is in the coordinates of the container's parent item, so positions taken from
    // it go through frameToScene before they are passed as pointer positions.
    const QRectF c = canvas.page().cells().getConstrainingRect();
    MVXCellContainerView &container = *cell.view();
    const auto frameToScene = [&](const QPointF &p) { return container.parentItem()->mapToScene(p); };
    const QPointF press = scenePoint(QPointF(110, 100));

    container.mouseDown(press, Qt::NoModifier);
    // Keeps the height of the press and moves the pointer exactly onto the left limit. The pointer
    // decides, not the cell's edge: the cell was gripped 50 points in from its left side.
    container.mouseDragged(frameToScene(QPointF(c.left(), container.parentItem()->mapFromScene(press).y())),
                           Qt::NoModifier);
    // The gesture object is read on the next line, so the test stops if the press and movement did
    // not create one.
    ASSERT_TRUE(container.gesture());
    EXPECT_FALSE(container.gesture()->isOver()) << "the edge itself is inside";
    EXPECT_EQ(cell.cell()->frame(), QRectF(60, 60, 100, 80));
    container.mouseDragged(frameToScene(QPointF(c.left() - 1, container.parentItem()->mapFromScene(press).y())),
                           Qt::NoModifier);
    EXPECT_TRUE(container.gesture()->isOver()) << "one point beyond";
    EXPECT_FALSE(cell.gestures().moving()) << "the drag ends the move";
    // The drag starts once the mouse handling has returned.
    QCoreApplication::sendPostedEvents();
    // No release has come yet, so the changed frame shows that handing over to the drag wrote the
    // move.
    EXPECT_NE(cell.cell()->frame(), QRectF(60, 60, 100, 80)) << "the batch closed with the drag";
    // The release that follows a handed-over gesture must not bring the move back.
    container.mouseUp();
    EXPECT_FALSE(cell.gestures().moving());
}

// A drag-out takes the gesture's release: what the release would end ends
// when the drag begins. The line the cell matched last goes, the cell stops
// moving, and the next gesture starts afresh.
TEST_F(CellMouseGestureTest, ADragOutEndsTheAlignmentAndTheMove)
{
    MVXCellViewController &cell = add(QRectF(60, 60, 100, 80));
    cell.setSelected(true);
    const QRectF c = canvas.page().cells().getConstrainingRect();
    MVXCellContainerView &container = *cell.view();
    const MVXAutoAlignmentView &overlay = *canvas.canvas().alignment().controller().view();
    const auto visibleLines = [&] {
        qsizetype count = 0;
        for (const auto &line : overlay.getLines())
            count += line->isVisible() ? 1 : 0;
        return count;
    };
    const QPointF press = scenePoint(QPointF(110, 100));

    container.mouseDown(press, Qt::NoModifier);
    // The cell's centre 2.5 points short of the paper's centre line: it snaps.
    container.mouseDragged(press + QPointF(188, 30), Qt::NoModifier);
    // These are assertions, because the checks further down mean something only if a line was
    // showing and the cell was moving before the drag-out.
    ASSERT_EQ(visibleLines(), 1);
    ASSERT_TRUE(cell.gestures().moving());
    const QPointF beyond = container.parentItem()->mapToScene(QPointF(c.right() + 1, c.top() + 100));
    container.mouseDragged(beyond, Qt::NoModifier);
    ASSERT_TRUE(container.gesture()->isOver());
    // Checked before the posted events run: the alignment ends as soon as the pointer crosses the
    // limit, not when the drag itself starts.
    EXPECT_TRUE(overlay.getLines().isEmpty()) << "the lines go when the drag begins";
    EXPECT_FALSE(cell.gestures().moving());
    QCoreApplication::sendPostedEvents();
    container.mouseUp();
    EXPECT_TRUE(overlay.getLines().isEmpty());

    // The cell is no longer where it was first pressed, so the new press point is taken from the
    // container's present centre.
    const QPointF again = container.mapToScene(container.bounds().center());
    container.mouseDown(again, Qt::NoModifier);
    container.mouseDragged(again + QPointF(0, 40), Qt::NoModifier);
    EXPECT_TRUE(cell.gestures().moving());
    container.mouseUp();
    EXPECT_FALSE(cell.gestures().moving());
    EXPECT_TRUE(overlay.getLines().isEmpty());
}

// Cells that their layout places: a body drag in cell mode carries the cells
// away at once; in crop mode it moves the picture.
TEST(CellMouseGestureFixedLayout, ABodyDragCarriesTheCellsAwayOrMovesThePictureByMode)
{
    // Stands in for the drag service while it exists, counting drags and answering each at once
    // with IgnoreAction. It is declared before the canvas and so is destroyed after it, which
    // keeps the service registered for the canvas's whole life.
    struct CountingDrags final : MVXDragService
    {
        CountingDrags() { setCurrent(this); }
        ~CountingDrags() override { setCurrent(nullptr); }
        Qt::DropAction execDrag(QDrag &, Qt::DropActions) override { return ++count, Qt::IgnoreAction; }
        int count = 0;
    } drags;
    CellCanvas canvas;
    canvas.model.setLayoutKind("grid");
    MVXCellViewController &cell =
        *canvas.controllerFor(canvas.addCell(QRectF(60, 60, 100, 100), canvas.model.addImage(QSize(300, 100))));
    // The test depends on the grid layout making the cell fixed; a transformable cell would move
    // by itself instead of being carried away.
    ASSERT_FALSE(cell.transformable());
    cell.setSelected(true);
    MVXCellContainerView &container = *cell.view();
    const QPointF press = container.mapToScene(container.bounds().center());

    cell.setCellMovementType(MVXCellMovementCell);
    container.mouseDown(press, Qt::NoModifier);
    container.mouseDragged(press + QPointF(3, 0), Qt::NoModifier);
    container.mouseUp();
    // The drag is started from a posted event, so the count is still too early to read before this
    // call.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(drags.count, 1) << "the first movement starts the drag";
    EXPECT_EQ(cell.cell()->frame(), QRectF(60, 60, 100, 100));

    // The picture at full size overhangs the cell: it has room to move.
    canvas.canvas().operations().beginGlobalUpdatingCells();
    // The scale is changed inside a begin and end pair, and the translation is read after the pair
    // closes, so the difference measured below comes from the drag alone.
    cell.picture().setContentScale(1.0);
    canvas.canvas().operations().endGlobalUpdatingCells();
    cell.setCellMovementType(MVXCellMovementCrop);
    const QPointF before = cell.picture().getContentTranslation();
    container.mouseDown(press, Qt::NoModifier);
    container.mouseDragged(press + QPointF(-20, 0), Qt::NoModifier);
    container.mouseUp();
    QCoreApplication::sendPostedEvents();
    // Still the one drag from cell mode: in crop mode the body drag must not start a second.
    EXPECT_EQ(drags.count, 1);
    EXPECT_EQ(cell.cell()->frame(), QRectF(60, 60, 100, 100));
    EXPECT_NEAR(cell.picture().getContentTranslation().x() - before.x(), -20, 1e-6) << "the picture follows the pointer";
}

// The cell spans 60 to 210 across and 60 to 140 down. In crop mode an edge handle ignores movement
// along its edge, and a width that would become 150 - 300 stops at 50. In cell mode the first row
// narrows the width to 140, so the height is 80 * 140 / 150 = 80 - 16 / 3 and the top moves down
// by the same 16 / 3. In the last row 75 by 40 is too low, so the height becomes 50 and the width
// 150 * 50 / 80 = 93.75.
TEST_F(CellMouseGestureTest, HandlesResizeTheirEdges)
{
    struct Case
    {
        qint32 handle;
        qint32 type;
        QPointF by;
        QRectF expected;
    } const cases[] = {
        {MVXCellHandleTopLeft, MVXCellMovementCrop, {10, 10}, {70, 70, 140, 70}},
        {MVXCellHandleTop, MVXCellMovementCrop, {10, 10}, {60, 70, 150, 70}},
        {MVXCellHandleTopRight, MVXCellMovementCrop, {10, 10}, {60, 70, 160, 70}},
        {MVXCellHandleRight, MVXCellMovementCrop, {10, 10}, {60, 60, 160, 80}},
        {MVXCellHandleBottomRight, MVXCellMovementCrop, {10, 10}, {60, 60, 160, 90}},
        {MVXCellHandleBottom, MVXCellMovementCrop, {10, 10}, {60, 60, 150, 90}},
        {MVXCellHandleBottomLeft, MVXCellMovementCrop, {10, 10}, {70, 60, 140, 90}},
        {MVXCellHandleLeft, MVXCellMovementCrop, {10, 10}, {70, 60, 140, 80}},
        {MVXCellHandleRight, MVXCellMovementCrop, {-300, 0}, {60, 60, 50, 80}},
        // Cell mode keeps the proportions of the press.
        {MVXCellHandleTopLeft, MVXCellMovementCell, {10, 10}, {70, 60 + 16.0 / 3, 140, 80 - 16.0 / 3}},
        // Never below 50 points, still in proportion.
        {MVXCellHandleBottomRight, MVXCellMovementCell, {-75, 0}, {60, 60, 93.75, 50}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " in mode " << c.type);
        // A new canvas for each case, so that every one starts from the same frame. The moved
        // edges stay far from the paper's centre lines, so no snap alters the expected numbers.
        CellCanvas fresh;
        fresh.model.setPageSize(QSizeF(600, 800));
        MVXCellViewController &cell = *fresh.controllerFor(fresh.addCell(QRectF(60, 60, 150, 80)));
        cell.setSelected(true);
        cell.setCellMovementType(c.type);
        drag(cell, c.handle, handleCentre(cell, c.handle), c.by, Qt::NoModifier, 1);
        expectRect(cell.cell()->frame(), c.expected, 1e-3);
    }
}

TEST_F(CellMouseGestureTest, ShiftOnAMiddleHandleKeepsTheSizeAndATurnedCellNeverSnaps)
{
    // Proportional from the top handle: no horizontal movement, so no change.
    MVXCellViewController &cell = add(QRectF(60, 60, 150, 80), MVXCellMovementCrop);
    cell.setSelected(true);
    // Without Shift, crop mode would let the top edge follow the pointer up by 30. With it, the
    // horizontal movement sets the size, and a top handle has none.
    drag(cell, MVXCellHandleTop, handleCentre(cell, MVXCellHandleTop), QPointF(10, -30), Qt::ShiftModifier, 1);
    expectRect(cell.cell()->frame(), QRectF(60, 60, 150, 80), 1e-3);
    // Deselected so that the rotation below turns the second cell alone.
    cell.setSelected(false);

    // A turned cell whose right edge ends 2 points short of the paper's centre line.
    MVXCellViewController &turned = add(QRectF(100, 300, 100, 100), MVXCellMovementCrop);
    turned.setSelected(true);
    canvas.canvas().operations().rotateSelectedCells(10);
    const MVXAutoAlignmentView &overlay = *canvas.canvas().alignment().controller().view();
    // The steps of drag() are written out here because the lines must be looked at before the
    // release, which removes the automatic ones.
    turned.gestures().setActiveDecorationHandle(MVXCellHandleRight);
    MVXCellContainerView &container = *turned.view();
    const QPointF from = handleCentre(turned, MVXCellHandleRight);
    container.mouseDown(from, Qt::NoModifier);
    container.mouseDragged(from + QPointF(98, 0), Qt::NoModifier);
    for (const auto &line : overlay.getLines())
        EXPECT_FALSE(line->isVisible());
    container.mouseUp();
    turned.gestures().setActiveDecorationHandle(MVXCellHandleNone);
    // The pointer moves along the scene's x axis while the cell is turned by 10 degrees, so the
    // test asks for clear growth from 100 and not for an exact width.
    EXPECT_GT(turned.cell()->frame().width(), 150) << "it grew, without a snap";
}

// Free rotation snaps to a quarter turn from 5 degrees away (95 gives 90) but not from 6 (84
// stays). Steps of 45 apply whether or not snapping is on, and a value halfway between two steps
// goes to the one nearer zero: 22.5 gives 0 and 67.5 gives 45.
TEST_F(CellMouseGestureTest, RotationSnapping)
{
    struct Case
    {
        double wanted;
        bool only45;
        bool snap;
        double expected;
    } const cases[] = {
        {87, false, true, 90},  {84, false, true, 84},   {-88, false, true, -90}, {3, false, true, 0},
        {95, false, true, 90},  {87, false, false, 87},  {30, true, true, 45},    {22.5, true, true, 0},
        {-22.5, true, true, 0}, {67.5, true, false, 45}, {100, true, true, 90},   {-30, true, false, -45},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.wanted << (c.only45 ? " by 45" : "") << (c.snap ? " snapped" : ""));
        EXPECT_DOUBLE_EQ(MVXCellMouseGesture::snappedRotation(c.wanted, c.only45, c.snap), c.expected);
    }

    // Control on a handle turns the selected cells about the centre of the press.
    MVXCellViewController &cell = add(QRectF(200, 200, 100, 100));
    cell.setSelected(true);
    const QPointF centre = cell.view()->mapToScene(cell.view()->bounds().center());
    const QPointF press = handleCentre(cell, MVXCellHandleTopLeft);
    QTransform turn;
    // QTransform applies the last call first: a point is moved so that the centre is the origin,
    // turned by 87 degrees and moved back. The handle's press point is thus carried 87 degrees
    // round the centre, and the cell is expected to snap on to 90.
    turn.translate(centre.x(), centre.y()).rotate(87).translate(-centre.x(), -centre.y());
    drag(cell, MVXCellHandleTopLeft, press, turn.map(press) - press, Qt::ControlModifier, 1);
    EXPECT_NEAR(cell.cell()->rotationValue(), 90, 1e-6);
}

TEST_F(CellMouseGestureTest, SeveralSelectedCellsMoveTogetherWithoutSnapping)
{
    MVXCellViewController &a = add(QRectF(60, 60, 100, 80));
    MVXCellViewController &b = add(QRectF(60, 300, 100, 80));
    a.setSelected(true);
    b.setSelected(true);
    // The gesture runs on one cell and the other must follow by the same amount. The centre of the
    // first ends at 298, close enough to the paper's line to snap if it moved alone.
    drag(a, MVXCellHandleNone, scenePoint(QPointF(110, 100)), QPointF(188, 5));
    EXPECT_EQ(a.cell()->frame(), QRectF(248, 65, 100, 80)) << "no snap to the centre at 250.5";
    EXPECT_EQ(b.cell()->frame(), QRectF(248, 305, 100, 80));
    EXPECT_TRUE(canvas.canvas().alignment().controller().view()->getLines().isEmpty());
}

TEST_F(CellMouseGestureTest, AltCopiesOnceWhenHeldFromThePressToTheFirstMovement)
{
    // Only a cell with a picture has something to copy.
    MVXCellViewController &cell = *canvas.controllerFor(canvas.addCell(QRectF(60, 60, 100, 80), canvas.model.addImage(QSize(10, 10))));
    cell.setSelected(true);
    MVXPage *page = cell.cell()->page();
    const QPointF from = scenePoint(QPointF(110, 100));
    MVXCellContainerView &container = *cell.view();

    // Alt is missing at the press, so the gesture stays a plain move even though the key is down
    // when the movement starts.
    container.mouseDown(from, Qt::NoModifier);
    container.mouseDragged(from + QPointF(5, 5), Qt::AltModifier);
    container.mouseUp();
    EXPECT_EQ(page->sortedCells().size(), 1) << "Alt at the first movement alone";

    // The first gesture moved the cell by just (5, 5), so the same point still lies on its body.
    container.mouseDown(from, Qt::AltModifier);
    container.mouseDragged(from + QPointF(5, 5), Qt::AltModifier);
    // A second movement with Alt still held: the copy belongs to the start of the gesture, so the
    // page must end with two cells, not three.
    container.mouseDragged(from + QPointF(10, 10), Qt::AltModifier);
    container.mouseUp();
    EXPECT_EQ(page->sortedCells().size(), 2) << "one copy for the gesture";
}
