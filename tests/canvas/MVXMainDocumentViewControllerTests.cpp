#include "canvas/MVXMainDocumentViewController.h"

#include "CanvasTestEnvironment.h"
#include "ModelBuilder.h"
#include "NotificationRecorder.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "editing/MVXCanvasNotifications.h"
#include "scene/MVXCanvasNode.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"

#include "platform/NotificationQueue.h"

#include <gtest/gtest.h>

namespace {

class MVXMainDocumentViewControllerTest : public ::testing::Test
{
protected:
    std::unique_ptr<MVXMainDocumentViewController> makeCanvas(MVXDocument *document)
    {
        auto canvas = std::make_unique<MVXMainDocumentViewController>(document, services.environment());
        MVXDocumentScrollView *view = canvas->documentScrollView();
        view->resize(1300 + view->verticalScrollerWidth(), 900);
        canvas->arrangement().arrangeDocument();
        return canvas;
    }

    CanvasTestEnvironment services;
    ModelBuilder model;
};

} // namespace

TEST_F(MVXMainDocumentViewControllerTest, AModelUpdateRebuildsThePagesAndKeepsTheCurrentPageValid)
{
    model.setLayoutKind("free");
    model.page(2);
    platform::NotificationQueue::defaultQueue().flush();
    const auto canvas = makeCanvas(model.document());
    ASSERT_EQ(canvas->getPageCount(), 3);
    MVXPageViewController *first = canvas->controllerForPageAtIndex(0);
    QPointer<MVXPageView> lastView = canvas->controllerForPageAtIndex(2)->pageView();

    canvas->controllerForPageAtIndex(2)->activatePage();
    EXPECT_EQ(canvas->pageNavigation().currentPage(), 2);

    NotificationRecorder pageChanges(MVXCurrentPageChangedNotification, model.document());
    NotificationRecorder overview(MVXOverviewRefreshNotification, model.document());
    MVXPage *second = model.page(1);
    MVXPage *third = model.page(2);
    model.inStep([&] {
        model.document()->deletePage(third);
        model.document()->deletePage(second);
    });
    platform::NotificationQueue::defaultQueue().flush();

    EXPECT_EQ(canvas->getPageCount(), 1);
    EXPECT_EQ(canvas->controllerForPageAtIndex(0), first); // reused by position
    EXPECT_TRUE(lastView.isNull());                        // dropped with its controller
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
    EXPECT_EQ(canvas->documentView()->childNodes().size(), 3);
}
