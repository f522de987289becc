/*
 * Runs a whole document canvas on a built model and checks that it follows changes made to the
 * document. A test edits the model inside an undo step, flushes the notification queue so that the
 * canvas hears of the edit, and then compares controllers, views and frames with the document's
 * pages. Work that the canvas leaves for idle time runs when the test flushes the scheduler. Undo
 * and redo take the same path, so they are checked in the same way.
 */
#include "canvas/MVXMainDocumentViewController.h"

#include "CanvasTestEnvironment.h"
#include "LogCapture.h"
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXPageCells.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "editing/MVXCanvasNotifications.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/NotificationQueue.h"

#include <gtest/gtest.h>

namespace {

class MVXMainDocumentViewControllerTest : public ::testing::Test
{
protected:
    // Sizes the view before arranging, because the pages are laid out in the space the view has.
    // The scroller's width is added on top, which leaves 1300 points beside it.
    std::unique_ptr<MVXMainDocumentViewController> makeCanvas(MVXDocument *document)
    {
        auto canvas = std::make_unique<MVXMainDocumentViewController>(document, services.environment());
        MVXDocumentScrollView *view = canvas->documentScrollView();
        view->resize(1300 + view->verticalScrollerWidth(), 900);
        canvas->arrangement().arrangeDocument();
        return canvas;
    }

    // Declared ahead of the model, so the services are still there while the model is destroyed. A
    // canvas is a local of its test and goes before both.
    CanvasTestEnvironment services;
    ModelBuilder model;
};

} // namespace

TEST_F(MVXMainDocumentViewControllerTest, AModelUpdateRebuildsThePagesAndKeepsTheCurrentPageValid)
{
    model.setLayoutKind("free");
    // Asking for the page at index 2 is enough to give the document three pages, as the count
    // below confirms.
    model.page(2);
    // Delivers what building the model has queued, so that the new canvas does not receive it as a
    // later change.
    platform::NotificationQueue::defaultQueue().flush();
    const auto canvas = makeCanvas(model.document());
    ASSERT_EQ(canvas->getPageCount(), 3);
    MVXPageViewController *first = canvas->controllerForPageAtIndex(0);
    // A guarded pointer, which turns null when the view is deleted; a plain one could not show
    // that.
    QPointer<MVXPageView> lastView = canvas->controllerForPageAtIndex(2)->pageView();

    canvas->controllerForPageAtIndex(2)->activatePage();
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 2);

    // The recorders start after page 2 was activated, so that change is not among the ones
    // counted.
    NotificationRecorder pageChanges(MVXCurrentPageChangedNotification, model.document());
    NotificationRecorder overview(MVXOverviewRefreshNotification, model.document());
    // Both pages are fetched before the step, since a deletion shifts the indexes behind it.
    MVXPage *second = model.page(1);
    MVXPage *third = model.page(2);
    // Both deletions share one undo step, which is why a single undo further down brings back
    // three pages.
    model.inStep([&] {
        model.document()->deletePage(third);
        model.document()->deletePage(second);
    });
    platform::NotificationQueue::defaultQueue().flush();

    EXPECT_EQ(canvas->getPageCount(), 1);
    EXPECT_EQ(canvas->controllerForPageAtIndex(0), first); // reused by position
    EXPECT_TRUE(lastView.isNull());                        // dropped with its controller
    // Page 2 was current and is gone; index 0 is the one still valid. The change is announced once
    // for the two deletions, and asks for the scroll position to be updated.
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 0);
    ASSERT_EQ(pageChanges.count(), 1);
    EXPECT_EQ(pageChanges.last().userInfo.value(MVXPageIndexKey).toLongLong(), 0);
    EXPECT_TRUE(pageChanges.last().userInfo.value(MVXUpdateScrollPositionKey).toBool());

    // The overview hears once, when idle.
    EXPECT_EQ(overview.count(), 0);
    services.scheduler.flush();
    EXPECT_EQ(overview.count(), 1);

    model.undoManager().undo();
    platform::NotificationQueue::defaultQueue().flush();
    EXPECT_EQ(canvas->getPageCount(), 3);
    EXPECT_EQ(canvas->controllerForPageAtIndex(2)->page(), model.page(2));
    // One node per page: no view of a dropped controller stays behind, and none is missing after
    // the undo.
    EXPECT_EQ(canvas->documentView()->childNodes().size(), 3);
}

TEST_F(MVXMainDocumentViewControllerTest, APageAddedOrDeletedLeavesTheOtherPagesTheirControllersAndCellViews)
{
    model.setLayoutKind("free");
    for (qsizetype index = 0; index < 3; ++index)
        model.addCell(model.page(index), QRectF(40, 40, 120, 80), model.addImage(QSize(30, 20)));
    platform::NotificationQueue::defaultQueue().flush();
    // Starts before the canvas is made, so that messages logged while its first pages are built
    // are captured too.
    const LogCapture log;
    const auto canvas = makeCanvas(model.document());
    ASSERT_EQ(canvas->getPageCount(), 3);
    QList<MVXPage *> pages;
    QList<MVXPageViewController *> controllers;
    // These turn null when a view is deleted, so a view that was thrown away and rebuilt shows up
    // as a loss.
    QList<QPointer<MVXCellContainerView>> cellViews;
    for (qsizetype index = 0; index < 3; ++index) {
        MVXPageViewController *controller = canvas->controllerForPageAtIndex(index);
        // Makes the cell views now instead of waiting for the page to need them; the assertion
        // below relies on it.
        controller->cells().load();
        MVXPage *page = model.page(index);
        const MVXCellViewController *cell = controller->cells().controllerForCell(page->sortedCells().first());
        ASSERT_TRUE(cell && cell->view());
        pages << page;
        controllers << controller;
        cellViews << cell->view();
    }
    // Each index shows the page the document has there, where a canvas opened now would show it.
    const auto expectCanvasFollowsTheDocument = [&] {
        const QList<MVXPage *> now = model.document()->pages();
        // A second canvas on the same document serves as the reference: its frames come from a
        // fresh arrangement, so the test needs no page positions of its own.
        const auto opened = makeCanvas(model.document());
        // A failed assertion leaves just this lambda, which keeps the loop below from asking for
        // pages the canvas lacks; the test itself goes on.
        ASSERT_EQ(canvas->getPageCount(), now.size());
        for (qsizetype index = 0; index < now.size(); ++index) {
            SCOPED_TRACE(index);
            const MVXPageViewController *controller = canvas->controllerForPageAtIndex(index);
            EXPECT_EQ(controller->page(), now.at(index));
            EXPECT_EQ(canvas->controllerForPage(now.at(index)), controller);
            EXPECT_EQ(controller->pageView()->frame(), opened->controllerForPageAtIndex(index)->pageView()->frame());
        }
        EXPECT_EQ(canvas->documentView()->childNodes().size(), now.size());
    };
    // Entry n of indexes is where the page that began at index n should be now. After an insertion
    // behind the first page, {0, 2, 3} says that the old pages 1 and 2 moved down by one.
    const auto expectPagesKeptTheirs = [&](const QList<qsizetype> &indexes) {
        for (qsizetype kept = 0; kept < 3; ++kept) {
            SCOPED_TRACE(kept);
            EXPECT_EQ(canvas->controllerForPageAtIndex(indexes.at(kept)), controllers.at(kept));
            EXPECT_FALSE(cellViews.at(kept).isNull());
        }
    };

    model.inStep([&] { model.document()->createNewPageAfter(pages.at(0)); });
    platform::NotificationQueue::defaultQueue().flush();
    {
        SCOPED_TRACE("a page added after the first");
        expectCanvasFollowsTheDocument();
        expectPagesKeptTheirs({0, 2, 3});
    }
    model.undoManager().undo();
    platform::NotificationQueue::defaultQueue().flush();
    {
        SCOPED_TRACE("the page's adding undone");
        expectCanvasFollowsTheDocument();
        expectPagesKeptTheirs({0, 1, 2});
    }
    model.inStep([&] { model.document()->deletePage(pages.at(1)); });
    platform::NotificationQueue::defaultQueue().flush();
    {
        SCOPED_TRACE("the middle page deleted");
        expectCanvasFollowsTheDocument();
        EXPECT_EQ(canvas->controllerForPageAtIndex(0), controllers.at(0));
        // The last page's controller moved up together with its page; it was not handed the
        // deleted page's place with a rebuilt set of cells.
        EXPECT_EQ(canvas->controllerForPageAtIndex(1), controllers.at(2));
        EXPECT_TRUE(cellViews.at(1).isNull());
        EXPECT_FALSE(cellViews.at(2).isNull());
    }
    model.undoManager().undo();
    platform::NotificationQueue::defaultQueue().flush();
    {
        SCOPED_TRACE("the deleting undone");
        // The document alone is compared here: the middle page's cell view went with the deletion,
        // so that page cannot have its old one back.
        expectCanvasFollowsTheDocument();
    }
    // Each new page's views were made where the arrangement finds the page.
    EXPECT_EQ(log.count(QStringLiteral("unexpected page view controller")), 0) << log.messages().join('\n').toStdString();
}

// Crop to fit and rotate to fit are the document's: switched, every picture
// not sized by hand fits its cell anew at once, pages far from the view too,
// in the switch's undo step; undone and redone, the pictures are as they
// were. A picture twice as wide as its square cell is fitted at half the
// cell's height; cropped, it covers the cell.
TEST_F(MVXMainDocumentViewControllerTest, PicturesFitTheirCellsAnewWhenCropToFitIsSwitched)
{
    model.setLayoutKind("free");
    QList<MVXImageContent *> fitting;
    for (qsizetype index = 0; index < 3; ++index)
        fitting << model.addCell(model.page(index), QRectF(40, 40, 200, 200), model.addImage(QSize(2000, 1000)))
                       ->imageContent();
    MVXImageContent *sizedByHand =
        model.addCell(model.page(0), QRectF(300, 40, 200, 200), model.addImage(QSize(2000, 1000)))->imageContent();
    // Marked before the canvas exists, so this picture is exempt from the first fitting as well as
    // from the later ones.
    sizedByHand->setSizeChangedByUserValue(true);
    platform::NotificationQueue::defaultQueue().flush();
    const auto canvas = makeCanvas(model.document());
    services.scheduler.flush();
    ASSERT_FALSE(model.document()->scaleToFitValue());
    // For a 2000 by 1000 picture in a 200 by 200 cell, fitting takes the smaller of 200/2000 and
    // 200/1000, which is 0.1, and cropping takes the larger, 0.2. The picture sized by hand keeps
    // 0.1 throughout.
    const auto expectScales = [&](double fittingScale) {
        for (const MVXImageContent *content : std::as_const(fitting))
            EXPECT_NEAR(content->scaleValue(), fittingScale, 1e-6);
        EXPECT_NEAR(sizedByHand->scaleValue(), 0.1, 1e-6);
    };
    expectScales(0.1);

    model.inStep([&] { model.document()->setScaleToFitValue(true); });
    services.scheduler.flush();
    expectScales(0.2);
    // Placed off the fit before the switch: undone, it is where it was.
    model.inStep([&] { fitting[0]->setXValue(-30); });
    model.inStep([&] { model.document()->setScaleToFitValue(false); });
    services.scheduler.flush();
    expectScales(0.1);
    // Takes back the last switch alone. The move to -30 was a step of its own before it, so both
    // the scale of 0.2 and that position must return.
    model.undoManager().undo();
    services.scheduler.flush();
    EXPECT_TRUE(model.document()->scaleToFitValue());
    expectScales(0.2);
    EXPECT_EQ(fitting[0]->xValue(), -30);
    model.undoManager().redo();
    services.scheduler.flush();
    EXPECT_FALSE(model.document()->scaleToFitValue());
    expectScales(0.1);
}
