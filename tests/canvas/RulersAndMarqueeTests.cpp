/*
 * Checks that the rulers follow the current page, the zoom and the paper, and that a mouse click
 * chooses the current page. Each test prepares the model or the defaults, builds a canvas, and
 * compares the rulers with the frames that the canvas's arrangement gives for its pages. The
 * current page is changed by posting a notification or by a real click in the viewport. The last
 * test also compares positions and a pixel in a grabbed picture of the window.
 */
#include "canvas/MVXMainDocumentViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasSettings.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "editing/MVXCanvasNotifications.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class RulersAndMarqueeTest : public ::testing::Test
{
protected:
    // Asking the model for the last page is enough to have all pages up to it. The flush comes
    // before the canvas is built, so it starts without changes still queued from setting up the
    // model.
    std::unique_ptr<MVXMainDocumentViewController> makeCanvas(qsizetype pages)
    {
        model.page(pages - 1);
        platform::NotificationQueue::defaultQueue().flush();
        auto canvas = std::make_unique<MVXMainDocumentViewController>(model.document(), services.environment());
        MVXDocumentScrollView *view = canvas->documentScrollView();
        // The scroller's width is added on top, which leaves 1300 pixels beside it whatever the
        // style's scroller measures.
        view->resize(1300 + view->verticalScrollerWidth(), 900);
        return canvas;
    }

    // Announces the page without scrolling to it. The index counts from 0 and travels as a
    // qlonglong. Callers check the rulers straight afterwards, with no flush in between.
    void makeCurrent(qsizetype index)
    {
        platform::NotificationCenter::defaultCenter().post(MVXCurrentPageChangedNotification, model.document(),
                                                           {{MVXPageIndexKey, qlonglong(index)}});
    }

    CanvasTestEnvironment services;
    // Both members outlive the canvas, which is a local of each test and is built from them.
    ModelBuilder model;
};

} // namespace

TEST_F(RulersAndMarqueeTest, RulersShowThePaperOfTheCurrentPageAtTheCurrentZoom)
{
    const auto canvas = makeCanvas(3);
    MVXRulerView *horizontal = canvas->documentScrollView()->horizontalRuler();
    MVXRulerView *vertical = canvas->documentScrollView()->verticalRuler();
    ASSERT_TRUE(horizontal && vertical);
    EXPECT_EQ(horizontal->originalActiveArea(), canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(0)));

    makeCurrent(2);
    const QRectF third = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(2));
    EXPECT_EQ(horizontal->originalActiveArea(), third);
    EXPECT_EQ(vertical->originalActiveArea(), third);
    // The offsets are the page's left and top on the canvas, so both rulers count from the corner
    // of the third page and not from that of the canvas.
    EXPECT_EQ(horizontal->originOffset(), third.x());
    EXPECT_EQ(vertical->originOffset(), third.y());

    canvas->zoom().setLevel(200);
    // The zoom level is in percent and the rulers take a factor: 200 becomes 2.0.
    EXPECT_EQ(horizontal->zoomFactor(), 2.0);
    EXPECT_EQ(vertical->zoomFactor(), 2.0);
    // The pages were arranged again for the zoom; the rulers follow.
    EXPECT_EQ(horizontal->originalActiveArea(), canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(2)));
}

TEST_F(RulersAndMarqueeTest, OnRollPaperTheRulersLeaveOutTheTornEdge)
{
    model.setPageSize(QSizeF(595, qInf()));
    const auto canvas = makeCanvas(1);
    ASSERT_TRUE(canvas->isRollPaper());
    QRectF paper = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(0));
    // setHeight() keeps the top left corner, so just the lower end of the expected area moves up.
    paper.setHeight(paper.height() - MVXPageView::rollEdgeHeight());
    EXPECT_EQ(canvas->documentScrollView()->verticalRuler()->originalActiveArea(), paper);
}

TEST_F(RulersAndMarqueeTest, ShowingTheRulersTakesTheirRoomFromThePages)
{
    // Set before the canvas is built, which takes its first ruler visibility from this default.
    services.defaults.setValue(MVXPreferencesRulersVisible, true);
    const auto canvas = makeCanvas(1);
    EXPECT_TRUE(canvas->rulers().isVisible());
    const QSizeF withRulers = canvas->arrangement().availableScrollFrameSize();
    canvas->rulers().setVisible(false);
    // The window is never shown here, so isVisible() would be false in any case; isVisibleTo()
    // tells whether the ruler itself was hidden.
    EXPECT_FALSE(canvas->documentScrollView()->horizontalRuler()->isVisibleTo(canvas->documentScrollView()));
    // Hiding the rulers widens the room for pages by one rule thickness, while its height stays
    // the same.
    EXPECT_EQ(canvas->arrangement().availableScrollFrameSize(), withRulers + QSizeF(MVXRulerView::ruleThickness, 0));
}

TEST_F(RulersAndMarqueeTest, AClickOnAPageMakesItCurrent)
{
    const auto canvas = makeCanvas(2);
    MVXDocumentScrollView *view = canvas->documentScrollView();
    // The 60 extra pixels leave height for what the canvas view shows besides the scroll view.
    // Both pages must fit below each other, or the centre of the second could lie outside the
    // viewport and the click would miss it.
    canvas->view()->resize(view->size() + QSize(0, 60));
    canvas->view()->show();
    canvas->arrangement().arrangeDocument();
    ASSERT_EQ(canvas->arrangement().pagesArrangedVertically(), 2);
    const QRectF second = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(second.center()));
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 1);
    const QRectF click = canvas->documentView()->marqueeSelectionBounds();
    EXPECT_TRUE(click.size().isNull()) << "a click is an empty marquee";
    // mapFromScene() rounds to whole pixels. At one pixel per point that is up to half a point off
    // in x and in y, together 1.0.
    EXPECT_LE((click.topLeft() - second.center()).manhattanLength(), 1.0);
    // A click on the desk between the pages changes nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(QPointF(5, 5)));
    // Page 1 is not the page a canvas starts with, so a click that reset the choice would show
    // here.
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 1);
}

// The canvas with its rulers, as a user sees it, saved beside the test
// program for a look; the assertions are probes.
TEST_F(RulersAndMarqueeTest, ScreenshotWithRulers)
{
    services.defaults.setValue(MVXPreferencesRulersVisible, true);
    model.setPrintingMargins(MVXEdgeInsets{12, 12, 12, 12});
    const auto canvas = makeCanvas(2);
    QWidget *window = canvas->view();
    window->resize(1000, 800);
    window->show();
    canvas->zoom().setLevel(75);
    makeCurrent(1);
    // RGB32 has no transparency, so a pixel can be compared directly with a qRgb() value.
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QDir::current().filePath("canvas-with-rulers.png"));

    MVXRulerView *horizontal = canvas->documentScrollView()->horizontalRuler();
    const QPoint origin = horizontal->mapTo(window, QPoint(0, 0));
    const QRectF area = horizontal->activeArea();
    // The white band of the ruler lies over the current (second) page's paper.
    const QRectF second = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(1));
    // Goes from the scene to the viewport and on to the window, because the ruler's origin is in
    // window coordinates too. Each step may round, hence the tolerance of one pixel below.
    const QPoint paperLeft = canvas->documentScrollView()->viewport()->mapTo(
        window, canvas->documentScrollView()->mapFromScene(second.topLeft()));
    EXPECT_NEAR(origin.x() + area.left(), paperLeft.x(), 1.0);
    // Five pixels in from the left end and three down from the ruler's top, the probe lies inside
    // the band and clear of its edge.
    EXPECT_EQ(shot.pixel(origin.x() + int(area.left()) + 5, origin.y() + 3), qRgb(255, 255, 255));
}
