/*
 * Checks where pages land on the canvas and how large the canvas becomes. Each test fills a model,
 * flushes the queued notifications, builds a canvas of a given width and compares frames with
 * figures worked out by hand or in a loop. Sheets fill centred columns row by row, while roll
 * pages form a single column in which each page's height depends on its cells. Positions are
 * computed in fractions, and frames are then rounded inwards to whole points: left and top up,
 * right and bottom down.
 */
#include "canvas/MVXCanvasArrangement.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationQueue.h"

#include <gtest/gtest.h>

namespace {

constexpr double a4Width = 595.2756;

class CanvasArrangementTest : public ::testing::Test
{
protected:
    std::unique_ptr<MVXMainDocumentViewController> makeCanvas(MVXDocument *document, double availableWidth)
    {
        auto canvas = std::make_unique<MVXMainDocumentViewController>(document, services.environment());
        MVXDocumentScrollView *view = canvas->documentScrollView();
        // The scroller's width is added so that availableWidth is what remains for the pages.
        view->resize(int(availableWidth) + view->verticalScrollerWidth(), 900);
        canvas->arrangement().arrangeDocument();
        return canvas;
    }

    void addPages(qsizetype count)
    {
        // The count is the total wanted, not a number to add: asking for the page at the last
        // index brings in those before it.
        model.page(count - 1);
        platform::NotificationQueue::defaultQueue().flush();
    }

    // Canvases are locals of the test bodies, so they are destroyed before the environment and the
    // model they were given.
    CanvasTestEnvironment services;
    ModelBuilder model;
};

} // namespace

TEST_F(CanvasArrangementTest, ArrangesSheetPagesInCentredColumns)
{
    struct Case
    {
        const char *name;
        qsizetype pages;
        double available;
        qsizetype columns;
        qsizetype probe;
        QRectF probeFrame;
    } const cases[] = {
        {"five A4 pages in 1300 points: two columns, page 3 starts the second row", 5, 1300, 2, 2,
         {40, 872, 595, 841}},
        {"the second page of the first row", 5, 1300, 2, 1, {665, 15, 595, 841}},
        {"more room than pages: the page count limits the columns", 2, 2600, 2, 1, {1315, 15, 595, 841}},
        {"narrower than a page: one column at the left margin", 3, 500, 1, 1, {15, 872, 595, 841}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new model for each case, as pages left from the five-page case would spoil the counts
        // of the next ones.
        ModelBuilder fresh;
        fresh.page(c.pages - 1);
        platform::NotificationQueue::defaultQueue().flush();
        const auto canvas = makeCanvas(fresh.document(), c.available);
        ASSERT_EQ(canvas->getPageCount(), c.pages);
        EXPECT_EQ(canvas->arrangement().pagesArrangedVertically(), c.columns);
        MVXPageViewController *controller = canvas->controllerForPageAtIndex(c.probe);
        EXPECT_EQ(canvas->arrangement().frameForPage(controller), c.probeFrame);
        // The page view holds the paper at (72, 12) of its own frame.
        EXPECT_EQ(controller->pageView()->frame(), c.probeFrame.adjusted(-72, -12, 72, 12));
    }
}

TEST_F(CanvasArrangementTest, SizesTheCanvasToThePagesAndTheWindow)
{
    addPages(5);
    const auto canvas = makeCanvas(model.document(), 1300);
    const QRectF rect = canvas->arrangement().rectForDocument();
    // Five pages in two columns make three rows. The arrangement's own width covers just the
    // columns, 1250.55, while the view below is widened to fill the window's 1300.
    EXPECT_NEAR(rect.width(), 2 * (a4Width + 30), 1e-3);
    // The last row starts at 15 + 2 × (ph + 15), made whole: 1729 to 2570; then
    // the bottom margin and 30 more.
    EXPECT_EQ(rect.height(), 2570.0 + 15.0 + 30.0);
    EXPECT_EQ(canvas->documentView()->frame().width(), 1300.0);

    // With 400 points the view stays as wide as one column, 625.28, and the page keeps its left
    // margin instead of being centred to a negative position.
    const auto narrow = makeCanvas(model.document(), 400);
    EXPECT_NEAR(narrow->documentView()->frame().width(), a4Width + 30, 1e-3);
    EXPECT_EQ(narrow->arrangement().frameForPage(narrow->controllerForPageAtIndex(0)).x(), 15.0);
}

TEST_F(CanvasArrangementTest, WithoutPagesTheCanvasKeepsOneColumnAndItsMargins)
{
    const auto canvas = makeCanvas(nullptr, 1300);
    EXPECT_EQ(canvas->getPageCount(), 0);
    const QRectF rect = canvas->arrangement().rectForDocument();
    EXPECT_EQ(canvas->arrangement().pagesArrangedVertically(), 1);
    // No row adds any height, so what remains is the bottom margin and the 30 points below it.
    EXPECT_EQ(rect.height(), 15.0 + 30.0);
    // A window without room breaks no arithmetic either.
    canvas->documentScrollView()->resize(0, 0);
    canvas->arrangement().arrangeDocument();
    EXPECT_EQ(canvas->arrangement().pagesArrangedVertically(), 1);
}

TEST_F(CanvasArrangementTest, RollPagesFollowEachOtherWithoutOverlapping)
{
    model.setPageSize(QSizeF(a4Width, qInf()));
    addPages(3);
    // The middle page reaches further down than the others.
    model.addCell(model.page(1), QRectF(20, 600, 100, 400));
    platform::NotificationQueue::defaultQueue().flush();
    const auto canvas = makeCanvas(model.document(), 1300);
    EXPECT_EQ(canvas->arrangement().pagesArrangedVertically(), 1);
    // Every page below the one before it, as tall as its cells need, and its
    // view where the arrangement put it.
    const auto expectPagesOneBelowTheOther = [&](qsizetype pages) {
        // A failed ASSERT leaves just this lambda, not the test, and needs the lambda to return
        // void.
        ASSERT_EQ(canvas->getPageCount(), pages);
        double y = 15.0;
        for (qsizetype i = 0; i < pages; ++i) {
            SCOPED_TRACE(i);
            MVXPageViewController *controller = canvas->controllerForPageAtIndex(i);
            const double height = controller->page()->neededHeight() + MVXPageView::rollEdgeHeight();
            const QRectF frame = canvas->arrangement().frameForPage(controller);
            EXPECT_EQ(frame.top(), std::ceil(y));
            EXPECT_EQ(frame.bottom(), std::floor(y + height));
            // Centred, less the left margin.
            EXPECT_EQ(frame.left(), std::ceil((1300 - (a4Width + 30)) / 2.0));
            EXPECT_EQ(controller->pageView()->frame(), controller->frameToFitDocument());
            // y stays unrounded, so rounding in one frame does not add up down the roll.
            y += 30 + height;
        }
    };
    {
        SCOPED_TRACE("opened");
        expectPagesOneBelowTheOther(3);
    }
    const QRectF first = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(0));
    const QRectF second = canvas->arrangement().frameForPage(canvas->controllerForPageAtIndex(1));
    // QRectF's bottom is top plus height, so this is the true gap. The pages are 30 apart, and one
    // point is allowed for rounding.
    EXPECT_GE(second.top() - first.bottom(), 29.0);
    {
        SCOPED_TRACE("two pages more, the first of them taller");
        // Index 4 is asked for first, which brings in pages 3 and 4 together. Page 3 then gets a
        // cell down to 1200, which must push page 4 further down.
        model.addCell(model.page(4), QRectF(20, 40, 100, 100));
        model.addCell(model.page(3), QRectF(20, 900, 100, 300));
        platform::NotificationQueue::defaultQueue().flush();
        canvas->refreshView();
        expectPagesOneBelowTheOther(5);
    }
    {
        SCOPED_TRACE("a page fewer");
        // Removes the page made tall at the start, so the pages after it have to move up.
        model.document()->deletePage(model.page(1));
        platform::NotificationQueue::defaultQueue().flush();
        canvas->refreshView();
        expectPagesOneBelowTheOther(4);
    }
}
