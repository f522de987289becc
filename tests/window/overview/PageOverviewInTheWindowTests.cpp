#include "window/mainwindow/MVXMainWindowController.h"

#include "ProcessEventsUntil.h"

#include "canvas/MVXScheduler.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
// The window's header keeps its print palette in a QPointer, which needs the whole class.
#include "printpanel/palette/MVXPrintViewController.h"
#include "window/collection/MVXModelledCollectionView.h"
#include "window/mainwindow/MVXApplicationShell.h"
#include "window/overview/MVXOverviewViewController.h"

#include "platform/NotificationQueue.h"

#include <QDockWidget>

#include <gtest/gtest.h>

// A new document's window shows its pages in the page overview on its right,
// rebuilt on the canvas's own request, and lets go of it when it closes.
TEST(PageOverviewInTheWindow, TheDocumentWindowShowsItsPagesThere)
{
    MVXApplicationShell shell;
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    MVXPersistentDocument *persistent = documents.newDocument();
    ASSERT_NE(persistent, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return persistent->mainWindowController() != nullptr; }));
    auto *window = dynamic_cast<MVXMainWindowController *>(persistent->mainWindowController());
    ASSERT_NE(window, nullptr);

    auto *overview = window->findChild<MVXOverviewViewController *>();
    ASSERT_NE(overview, nullptr);
    auto *dock = qobject_cast<QDockWidget *>(overview->parentWidget());
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), QStringLiteral("Page overview"));
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);

    const auto settled = [&] {
        MVXScheduler::shared().flush();
        platform::NotificationQueue::defaultQueue().flush();
        return !overview->isRebuilding() && overview->collectionView()->count() > 0;
    };
    ASSERT_TRUE(processEventsUntil(settled));
    EXPECT_EQ(overview->collectionView()->count(), window->canvas()->getPageCount());

    documents.closeAllDocuments();
    processEventsUntil([] { return false; });
}
