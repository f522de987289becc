/*
 * Checks how a cell's geometry object resizes, centres, crops and orders a cell on its page. The
 * tests add a cell to a test canvas, call the geometry through the cell's controller and then read
 * one of two places: the controller's cellFrame(), which follows the views, or the cell's own
 * frame(), which is the model. Resizing changes the views and leaves the model to a batch, while
 * centring writes the model in the same call, so reading the wrong one gives a stale rectangle.
 */
#include "canvas/cells/MVXCellGeometry.h"

#include "CellCanvas.h"
#include "RectExpectations.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"
#include "editing/MVXSelectionOperations.h"
#include "layout/geometry/MVXCellUtils.h"
#include "layout/geometry/MVXRectTools.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class MVXCellGeometryTest : public ::testing::Test
{
protected:
    // The lookup is dereferenced unchecked, so the cell must already have a controller on this
    // canvas.
    MVXCellViewController &controllerOf(MVXCell *cell) { return *cells.controllerFor(cell); }
    MVXCellGeometry &geometryOf(MVXCell *cell) { return controllerOf(cell).geometry(); }

    CellCanvas cells;
};

} // namespace

TEST_F(MVXCellGeometryTest, ResizingToASize)
{
    struct Case
    {
        const char *name;
        QSizeF requested;
        QRectF expected;
    } const cases[] = {
        {"a side up to 50 becomes 50, 0 keeps the side", {30, 0}, {10, 10, 50, 80}},
        {"both 0 only fit the cell", {0, 0}, {10, 10, 100, 80}},
        {"above 50 as asked", {120.5, 60}, {10, 10, 120.5, 60}},
        {"larger than the page: fitted into it", {5000, 80}, {0, 10, 595.2756, 80}},
    };
    // Each case adds a new cell to the same page, so none starts from the frame another one left.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCell *cell = cells.addCell(QRectF(10, 10, 100, 80));
        geometryOf(cell).resizeCell(c.requested);
        expectRect(controllerOf(cell).cellFrame(), c.expected);
        // The views only: the model waits for the batch.
        EXPECT_EQ(cell->frame(), QRectF(10, 10, 100, 80));
    }
}

TEST_F(MVXCellGeometryTest, ResizingByADeltaKeepsTheMinimum)
{
    MVXCell *cell = cells.addCell(QRectF(10, 10, 100, 80));
    // 100 − 200 would be negative, so the width stops at 50; 80 − 20 = 60 is above the minimum and
    // is kept.
    geometryOf(cell).resizeCellByDeltaScale(QSizeF(-200, -20), 1.0);
    expectRect(controllerOf(cell).cellFrame(), QRectF(10, 10, 50, 60));
    // Deltas count from the model's frame, which the batch has not written yet.
    geometryOf(cell).resizeCellByDeltaScale(QSizeF(10, 10), 2.0);
    // 100 + 10 · 2 = 120 and 80 + 10 · 2 = 100; counted from the 50 x 60 in the views it would
    // have been 70 x 80.
    expectRect(controllerOf(cell).cellFrame(), QRectF(10, 10, 120, 100));
}

TEST_F(MVXCellGeometryTest, APresetThatDoesNotFitTurnsTheCell)
{
    struct Case
    {
        const char *name;
        QSize pixels;
        double rotation;
        double expectedRotation;
    } const cases[] = {
        {"a landscape picture at full page size turns upright cells to 90", {2000, 1000}, 0, 90},
        {"a portrait picture at full page size turns a cell at 90 back", {1000, 2000}, 90, 0},
        {"a portrait picture fits upright", {1000, 2000}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXCell *cell = cells.addCell(QRectF(100, 100, 100, 100), cells.model.addImage(c.pixels), c.rotation);
        MVXCellViewController &controller = controllerOf(cell);
        controller.geometry().resizeCellToPredefinedSize(MVXCellUtils::SizeTagLargest);
        EXPECT_EQ(controller.getCellRotation(), c.expectedRotation);
        const QRectF page = cells.model.page(0)->getConstrainingRect();
        // The frame is kept unrotated, so at 90 degrees its sides change places on the page: only
        // the outline of the turned frame can be compared with the page.
        const QRectF outline =
            MVXRectTools::boundingRectForRectRotatedByDegrees(controller.cellFrame(), controller.getCellRotation());
        // A point of slack on each side, so that a rounding overhang does not fail the case.
        EXPECT_TRUE(page.adjusted(-1, -1, 1, 1).contains(outline));
    }
}

TEST_F(MVXCellGeometryTest, CentringOnThePageWritesAtOnce)
{
    // Off centre on both axes, so both coordinates have to change: (595.28 − 100) / 2 = 247.64
    // gives 248 and (841.89 − 50) / 2 = 395.95 gives 396.
    MVXCell *cell = cells.addCell(QRectF(10, 500, 100, 50));
    geometryOf(cell).centerOnPage();
    // A4: 595.28 x 841.89 points; halves round away from zero.
    EXPECT_EQ(cell->frame(), QRectF(248, 396, 100, 50));
    EXPECT_TRUE(cells.model.undoManager().canUndo());
}

TEST_F(MVXCellGeometryTest, CentringOnRollPaperIsHorizontalOnly)
{
    // An endless page has no middle to centre on vertically, so y must stay at 500.
    cells.model.setPageSize(QSizeF(595.2756, qInf()));
    MVXCell *cell = cells.addCell(QRectF(10, 500, 100, 50));
    geometryOf(cell).centerOnPage();
    EXPECT_EQ(cell->frame(), QRectF(248, 500, 100, 50));
}

TEST_F(MVXCellGeometryTest, CropModeStopsAtThePictureEdges)
{
    // A 2:1 picture fitted into a square cell: 100 x 50, 25 below the top.
    MVXCell *cell = cells.addCell(QRectF(100, 100, 100, 100), cells.model.addImage(QSize(2000, 1000)));
    MVXCellViewController &controller = controllerOf(cell);
    controller.setCellMovementType(MVXCellMovementCrop);
    cells.canvas().operations().beginGlobalUpdatingCells();
    // The picture spans the whole width of the cell, so the left edge has nowhere to go.
    controller.geometry().resizeCellByDeltaProportionalPosition(QSizeF(30, 0), false, MVXResizeLeft);
    EXPECT_NEAR(controller.cellFrame().width(), 100, 1e-6);
    // The picture ends at 25 + 50 = 75 below the cell's top, so the bottom edge lands there,
    // whatever the 30 asked for.
    controller.geometry().resizeCellByDeltaProportionalPosition(QSizeF(0, 30), false, MVXResizeBottom);
    EXPECT_NEAR(controller.cellFrame().height(), 100 - 25, 1e-6);
    cells.canvas().operations().endGlobalUpdatingCells();
}

TEST_F(MVXCellGeometryTest, PositionRelativeToAPoint)
{
    // Spans 100 to 200 across and 100 to 150 down. The point (0, 200) is left of the cell and
    // still gives false: the horizontal position decides only within the vertical band.
    MVXCell *cell = cells.addCell(QRectF(100, 100, 100, 50));
    struct Case
    {
        QPointF point;
        bool after;
    } const cases[] = {
        {{0, 50}, true},   // above the cell
        {{0, 200}, false}, // below it
        {{150, 120}, true}, // in its band, left of its right edge
        {{250, 120}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << ", " << c.point.y());
        EXPECT_EQ(geometryOf(cell).isCellPositionedAfter(c.point), c.after);
    }
}
