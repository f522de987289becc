/*
 * Drives manual alignment lines on a canvas of three pages and checks that a line in the overlay
 * stays in step with the guide stored in the page it lies on. A line is added, by a press on the
 * ruler or by addLine, then picked up with startTracking and dropped with endTrackingAt, and the
 * drop point settles which page gets the guide or whether it goes. Test points are given in page
 * points and turned into overlay coordinates by onPage, while guidePositions reads the outcome
 * back from the page model. The last test sends the same changes through the undo manager.
 */
#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasRulers.h"

#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXGuideLine.h"
#include "document/model/MVXPage.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXRulerView.h"
#include "views/alignment/MVXAlignmentGuide.h"
#include "views/alignment/MVXAlignmentLine.h"
#include "views/alignment/MVXAutoAlignmentController.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

class ManualAlignmentLinesTest : public ::testing::Test
{
protected:
    ManualAlignmentLinesTest()
    {
        // The height of 500 matters below: drops at y 510 and 520 miss the page by 10 and 20
        // points.
        canvas.model.setPageSize(QSizeF(400, 500));
        for (qsizetype page = 0; page < 3; ++page)
            canvas.model.page(page);
        canvas.canvas().view()->resize(1400, 900);
        canvas.canvas().rulers().setVisible(true);
        canvas.canvas().view()->show();
        // Comes last, once the pages, the view size and the rulers are set, because onPage reads
        // the page frames of this arrangement.
        canvas.canvas().arrangement().arrangeDocument();
    }

    MVXAutoAlignmentView &overlay() { return *canvas.canvas().alignment().controller().view(); }
    // A point of the page at `index` (page points) in the overlay.
    QPointF onPage(qsizetype index, const QPointF &point)
    {
        // The frame is in document view coordinates and the point is added to it unscaled, so one
        // page point has to equal one document view unit. The frame is looked up at each call,
        // which keeps the result right after the pages are arranged again.
        const QRectF paper = canvas.canvas().arrangement().frameForPage(&canvas.page(index));
        return overlay().mapFromItem(canvas.canvas().documentView(), paper.topLeft() + point);
    }
    QList<double> guidePositions(qsizetype index)
    {
        QList<double> positions;
        for (const MVXGuideLine *guide : canvas.page(index).page()->guides())
            positions << guide->positionValue();
        return positions;
    }

    CellCanvas canvas;
};

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at)
{
    // Qt tells the button that caused an event from the buttons held after it: a move has no cause
    // but the left button held, a release is caused by the left button and leaves none held.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so the tests can check the outcome on the next line,
    // and the event may live on the stack.
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

TEST_F(ManualAlignmentLinesTest, ALinePulledFromTheTopRulerBecomesAGuideOfThePageItIsDroppedOn)
{
    MVXDocumentScrollView &view = *canvas.canvas().documentScrollView();
    MVXRulerView &ruler = *view.horizontalRuler();
    // Mouse events go to the ruler even while the pointer is over a page, so a point of the
    // overlay goes through scene, viewport and screen into ruler coordinates. It may well lie
    // outside the ruler's own rectangle.
    const auto rulerPoint = [&](const QPointF &overlayPoint) {
        const QPointF scene = overlay().mapToScene(overlayPoint);
        return ruler.mapFromGlobal(view.viewport()->mapToGlobal(view.viewportTransform().map(scene)));
    };
    sendMouse(&ruler, QEvent::MouseButtonPress, QPointF(300, 10));
    ASSERT_EQ(overlay().getLines().size(), 1);
    const MVXAutoAlignmentView::Line line = overlay().getLines().first();
    EXPECT_TRUE(line->isHorizontal());
    EXPECT_TRUE(line->isManual());
    sendMouse(&ruler, QEvent::MouseMove, rulerPoint(onPage(1, QPointF(50, 100))));
    EXPECT_NEAR(line->start().y(), onPage(1, QPointF(50, 100)).y(), 1.0) << "the line follows the pointer";
    // Released at 120 though the last move was to 100: the guide must take the position of the
    // release, not that of the last move.
    sendMouse(&ruler, QEvent::MouseButtonRelease, rulerPoint(onPage(1, QPointF(50, 120))));

    EXPECT_EQ(line->area(), 1);
    ASSERT_EQ(guidePositions(1).size(), 1);
    EXPECT_NEAR(guidePositions(1).first(), 120, 1.0);
    const QRectF page = overlay().mapRectFromItem(canvas.canvas().documentView(),
                                                  canvas.canvas().arrangement().frameForPage(&canvas.page(1)));
    EXPECT_EQ(line->start().x(), page.left()) << "the line spans its page";
    EXPECT_EQ(line->end().x(), page.right());
    EXPECT_TRUE(guidePositions(0).isEmpty());
}

TEST_F(ManualAlignmentLinesTest, DraggingALineMovesItsGuideBetweenPagesAndOffThemRemovesIt)
{
    // With the last flag false the guide takes the x of the drop point, 80 of (80, 40); the tests
    // that pass true get a horizontal line, whose guide takes y. The end points can stay empty
    // because the drop places the line.
    auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, false);
    line->setIsManual(true);
    overlay().addLine(line);
    overlay().startTracking(line);
    overlay().endTrackingAt(onPage(0, QPointF(80, 40)));
    EXPECT_EQ(guidePositions(0), QList<double>{80});

    // The same line is picked up again, now with a guide on page 0, so this drop has to take that
    // guide away as well as add one to page 2.
    overlay().startTracking(line);
    overlay().trackLineTo(onPage(2, QPointF(30, 40)));
    overlay().endTrackingAt(onPage(2, QPointF(30, 40)));
    EXPECT_TRUE(guidePositions(0).isEmpty()) << "removed from the first page";
    EXPECT_EQ(guidePositions(2), QList<double>{30}) << "and added to the other";
    EXPECT_EQ(line->area(), 2);
    EXPECT_EQ(canvas.page(2).guideLines().lines().size(), 1);

    // Arranging the pages again keeps the line across its page.
    canvas.canvas().arrangement().arrangeDocument();
    EXPECT_EQ(overlay().getLines().size(), 1);
    EXPECT_NEAR(line->start().x(), onPage(2, QPointF(30, 0)).x(), 1e-9);

    overlay().startTracking(line);
    // Only y leaves the page; x is still 30, where the line already was. The line must then be
    // gone from the page model, the overlay and the page's own guide lines.
    overlay().endTrackingAt(onPage(2, QPointF(30, 510)));
    EXPECT_TRUE(guidePositions(2).isEmpty()) << "dropped below the pages";
    EXPECT_TRUE(overlay().getLines().isEmpty());
    EXPECT_TRUE(canvas.page(2).guideLines().lines().isEmpty());
}

TEST_F(ManualAlignmentLinesTest, ManualLinesTakeOnlyPressesOnTheirBand)
{
    auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, true);
    line->setIsManual(true);
    overlay().addLine(line);
    overlay().startTracking(line);
    overlay().endTrackingAt(onPage(0, QPointF(80, 40)));
    // The line lies at y 40. A point 1.5 away still takes it and one 2.5 away does not, so the
    // edge of the band falls between the two.
    const QPointF on = onPage(0, QPointF(80, 41.5));
    EXPECT_EQ(overlay().nearestManualLineToPoint(on), line);
    EXPECT_EQ(overlay().nearestManualLineToPoint(onPage(0, QPointF(80, 42.5))), nullptr);
    EXPECT_TRUE(overlay().shape().contains(on));
    EXPECT_FALSE(overlay().shape().contains(onPage(0, QPointF(80, 60))));
}

// Undo and redo bring guide lines back to the page and take them away: the
// lines shown follow, and a line brought back can be dragged off again.
TEST_F(ManualAlignmentLinesTest, UndoAndRedoOfAGuideShowAndHideItsLine)
{
    platform::UndoManager &undo = canvas.model.undoManager();
    auto line = std::make_shared<MVXAlignmentLine>(QPointF(), QPointF(), true, false, true);
    line->setIsManual(true);
    overlay().addLine(line);
    overlay().startTracking(line);
    overlay().endTrackingAt(onPage(1, QPointF(80, 40)));
    ASSERT_EQ(guidePositions(1), QList<double>{40});
    // This second drag, off the page, makes a step of its own, so the undo stack holds the
    // addition and then the removal.
    overlay().startTracking(line);
    overlay().endTrackingAt(onPage(1, QPointF(80, 520)));
    ASSERT_TRUE(guidePositions(1).isEmpty());
    ASSERT_TRUE(overlay().getLines().isEmpty());

    undo.undo(); // the removal
    EXPECT_EQ(guidePositions(1), QList<double>{40});
    ASSERT_EQ(overlay().getLines().size(), 1);
    const MVXAutoAlignmentView::Line back = overlay().getLines().first();
    EXPECT_TRUE(back->isManual());
    EXPECT_TRUE(back->isHorizontal());
    EXPECT_NEAR(back->start().y(), onPage(1, QPointF(0, 40)).y(), 1e-9);
    EXPECT_EQ(back->start().x(), onPage(1, QPointF(0, 0)).x()) << "across its page";

    undo.undo(); // the addition
    EXPECT_TRUE(guidePositions(1).isEmpty());
    EXPECT_TRUE(overlay().getLines().isEmpty());
    EXPECT_TRUE(canvas.page(1).guideLines().lines().isEmpty());

    // Redoes the addition alone; the removal undone before it is not replayed, so the line is
    // there to be dragged.
    undo.redo();
    ASSERT_EQ(overlay().getLines().size(), 1);
    const MVXAutoAlignmentView::Line again = overlay().getLines().first();
    overlay().startTracking(again);
    overlay().endTrackingAt(onPage(1, QPointF(80, 520)));
    EXPECT_TRUE(guidePositions(1).isEmpty()) << "the line brought back is the guide's";
    EXPECT_TRUE(overlay().getLines().isEmpty());
}
