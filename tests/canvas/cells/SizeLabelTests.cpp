/*
 * Checks the size label of a cell: when it shows, what it says, where it stands and when it hides.
 * The scheduler's clock is replaced by a number that at() sets before it runs the work due by
 * then, so the delay of two seconds passes at once and can be checked to the millisecond. The
 * label is made at the first resize, so sizeLabel() is null until then.
 */
#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "scene/MVXScheduler.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellViewController.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXSizeLabel.h"
#include "layout/geometry/MVXMeasurementUtils.h"

#include <QGraphicsItem>

#include <gtest/gtest.h>

namespace {

// The cell's label shows after user resizes and hides a fixed while after
// the last one, on a clock the test moves.
class SizeLabelTest : public ::testing::Test
{
protected:
    SizeLabelTest()
    {
        cell = &controllerOf(cells.addCell(QRectF(50, 50, 200, 150), cells.model.addImage(QSize(1200, 1800))));
        cells.services.scheduler.setClock([this] { return nowMs; });
    }
    // The clock reads nowMs, which is declared after the canvas and so is destroyed before it; the
    // scheduler must not keep the lambda that long.
    ~SizeLabelTest() override { cells.services.scheduler.setClock({}); }

    MVXCellViewController &controllerOf(MVXCell *c) { return *cells.controllerFor(c); }

    // One step of a user resize: the frame changes, then the resize says so.
    void resizeStep(double dx)
    {
        cell->geometry().resizeCellByDeltaProportionalPosition(QSizeF(dx, 0), false, MVXResizeRight);
        cell->gestures().cellResizedByUser();
    }
    void at(qint64 ms)
    {
        // The time goes first, because what is due is judged by the clock.
        nowMs = ms;
        cells.services.scheduler.runDueWork();
    }
    // A label not yet made and a hidden one both count as not shown.
    bool labelShown() const { return cell->sizeLabel() && cell->sizeLabel()->isVisible(); }

    CellCanvas cells;
    MVXCellViewController *cell = nullptr;
    qint64 nowMs = 0;
};

} // namespace

TEST_F(SizeLabelTest, HidesTwoSecondsAfterTheLastResizeStep)
{
    EXPECT_FALSE(labelShown());
    at(0);
    resizeStep(10);
    EXPECT_TRUE(labelShown());
    at(1000);
    // Restarts the delay: it now ends at 1000 + 2000 = 3000 and no longer at 2000.
    resizeStep(10);
    at(2500);
    EXPECT_TRUE(labelShown()) << "the second step restarted the delay";
    at(2999);
    EXPECT_TRUE(labelShown());
    at(3000);
    EXPECT_FALSE(labelShown());
}

TEST_F(SizeLabelTest, NeverHidesDuringAGesture)
{
    MVXScheduler &scheduler = cells.services.scheduler;
    scheduler.beginTracking();
    resizeStep(10);
    // Far past the delay, and flush() below runs pending work too: neither may hide the label
    // while tracking lasts.
    at(10000);
    scheduler.flush();
    EXPECT_TRUE(labelShown());
    scheduler.endTracking();
    // The clock has not moved since: the hide was long due and runs as soon as tracking is over.
    at(10000);
    EXPECT_FALSE(labelShown());
}

TEST_F(SizeLabelTest, FollowsTheCellAndTellsItsSize)
{
    // The unit belongs to a shared instance, so the old one is put back after the text is checked.
    const int savedUnit = MVXMeasurementUtils::instance()->measurementToUse();
    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches);
    // 4 by 6 inches; the picture's 1200 by 1800 pixels fill it at 0.24 points each.
    MVXCellViewController &photo =
        controllerOf(cells.addCell(QRectF(300, 50, 288, 432), cells.model.addImage(QSize(1200, 1800))));
    photo.gestures().cellResizedByUser();
    ASSERT_NE(photo.sizeLabel(), nullptr);
    // 288 / 72 = 4 and 432 / 72 = 6 inches; 1200 pixels over 4 inches make 300 ppi.
    EXPECT_EQ(photo.sizeLabel()->text(), "4.0 x 6.0 in, 300 ppi");
    MVXMeasurementUtils::instance()->setMeasurementToUse(savedUnit);

    resizeStep(10);
    MVXSizeLabel *label = cell->sizeLabel();
    ASSERT_NE(label, nullptr);
    at(5000);
    ASSERT_FALSE(labelShown());
    // The first frame change after a resize still shows the label; later
    // changes move it without showing it.
    cell->geometry().translateCellByDeltaWithinRect(QSizeF(5, 0), QRectF(0, 0, 10000, 10000));
    EXPECT_TRUE(labelShown());
    // The move above showed the label once more, so its delay has to pass before a move with the
    // label hidden can be checked.
    at(10000);
    const QPointF before = label->scenePos();
    cell->geometry().translateCellByDeltaWithinRect(QSizeF(30, 20), QRectF(0, 0, 10000, 10000));
    EXPECT_FALSE(labelShown());
    EXPECT_EQ(label->scenePos() - before, QPointF(30, 20));
    const QGraphicsItem *superview = cell->view()->parentItem();
    const QRectF box = superview->mapRectToScene(cell->view()->superviewContainerFrame());
    // The label is anchored at the middle of the cell's top edge, also while hidden, so it is in
    // place when it next shows.
    EXPECT_EQ(label->scenePos(), QPointF(box.center().x(), box.top()));
}

TEST_F(SizeLabelTest, ACellThatOnlyMovedGetsItsLabelAtItsFirstResize)
{
    cell->geometry().translateCellByDeltaWithinRect(QSizeF(5, 0), QRectF(0, 0, 10000, 10000));
    EXPECT_EQ(cell->sizeLabel(), nullptr) << "no label follows a cell that never showed one";
    resizeStep(10);
    ASSERT_NE(cell->sizeLabel(), nullptr);
    EXPECT_TRUE(labelShown());
    const QRectF box = cell->view()->parentItem()->mapRectToScene(cell->view()->superviewContainerFrame());
    // A label made late takes its place from the cell's present frame, so the earlier move is
    // included.
    EXPECT_EQ(cell->sizeLabel()->scenePos(), QPointF(box.center().x(), box.top()));
}
