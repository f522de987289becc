/*
 * Follows a picture from the user's Pictures folder through the media browser onto a page. The
 * test writes the picture and a desktop configuration naming its folder, opens a new document, and
 * hands the pane's own drag data to the canvas as a series of Qt drag events. Folder and
 * environment variable have to be in place before the window is made. The cell may appear after
 * the drop has returned, so the last check waits for it.
 */
#include "window/mainwindow/MVXMainWindowController.h"

#include "DocumentWindows.h"
#include "ProcessEventsUntil.h"

#include "canvas/MVXPageViewController.h"
#include "scene/MVXScheduler.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/kinds/MVXLayout.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"
#include "panels/split/MVXSplitView.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/mediabrowser/MVXMediaBrowserViewController.h"
#include "window/mediabrowser/MVXMediaObjectModel.h"

#include "platform/NotificationQueue.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QColorSpace>
#include <QDir>
#include <QDropEvent>
#include <QGraphicsView>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// The user's Pictures folder, as the desktop's user-dirs.dirs names it, holds
// one picture; a new document window over a free page.
TEST(MediaBrowserDockTest, ThePaneAtTheLeftShowsThePicturesFolderWhoseImagesBecomeCells)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath("config");
    QDir(home.path()).mkpath("Pictures");
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    // With a profile of its own, so that no profile is asked for.
    picture.setColorSpace(QColorSpace::SRgb);
    ASSERT_TRUE(picture.save(QDir(home.path()).filePath("Pictures/harbour.png")));
    QFile dirs(QDir(home.path()).filePath("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"" + QDir(home.path()).filePath("Pictures").toUtf8() + "\"\n");
    // Closing writes out what the file object still buffers, so the line is on disk before the
    // window looks for the folder.
    dirs.close();
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath("config").toUtf8());
    // Locals go in reverse order: this runs after the documents, the shell and the scheduler below
    // are gone and before `home` removes its folder. It also runs when an ASSERT leaves the test
    // early.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", configHome); });

    MVXScheduler scheduler(platform::NotificationCenter::defaultCenter());
    DocumentWindowsShell shell;
    shell.setWindowEnvironment(windowEnvironmentOn(scheduler));
    MVXDocumentController documents(shell);
    shell.setDocumentController(&documents);
    // Windows go once control is back in the event loop: while the picture
    // still exists, and before the application does.
    const auto closeAll = qScopeGuard([&] {
        documents.closeAllDocuments();
        // The condition is never met, so events are handled until the helper gives up by itself.
        processEventsUntil([] { return false; });
    });
    MVXPersistentDocument *persistent = documents.newDocument();
    // The window controller need not exist yet when newDocument returns, so events run until it
    // does.
    ASSERT_TRUE(processEventsUntil([&] { return persistent->mainWindowController() != nullptr; }));
    auto *window = dynamic_cast<MVXMainWindowController *>(persistent->mainWindowController());
    ASSERT_TRUE(window);
    MVXDocument *document = persistent->document();
    {
        // Undo registration is off up to the closing brace, so setting up the free layout adds no
        // undo step to the document.
        const store::UndoRegistrationBlocker blocker(persistent->managedObjectContext());
        platform::Result<MVXLayout *> free = MVXLayout::insertInManagedObjectContextWithValues(
            persistent->managedObjectContext(), {{QStringLiteral("kind"), "free"}});
        ASSERT_TRUE(free);
        document->currentSection()->setLayout(free.value());
    }
    window->show();
    // Work put off by the window and notifications still queued are run here, before the pane's
    // contents are read.
    scheduler.flush();
    platform::NotificationQueue::defaultQueue().flush();

    // At the top of the left sidebar.
    auto *pane = qobject_cast<MVXMediaBrowserViewController *>(window->sidebars()->leftSplitView()->widget(0));
    ASSERT_TRUE(pane);
    EXPECT_EQ(pane->document(), document);
    EXPECT_EQ(pane->sourceList()->currentIndex().data().toString(), "Pictures");
    // An ASSERT, because the drag below takes the object at index 0.
    ASSERT_EQ(pane->imageGrid()->model()->rowCount(), 1);

    // The thumbnail dragged onto the page, as the platform delivers it.
    const std::unique_ptr<QMimeData> dragged(pane->objects()->mimeData({pane->objects()->index(0)}));
    ASSERT_TRUE(dragged);
    // The drop point (150, 200) is in the page view's own coordinates. It goes through the scene
    // into the viewport's, which is where the drag events are sent.
    QGraphicsView *view = window->canvas()->documentScrollView();
    const QPoint at =
        view->mapFromScene(window->canvas()->controllerForPageAtIndex(0)->pageView()->mapToScene(QPointF(150, 200)));
    const Qt::DropActions actions = pane->objects()->supportedDragActions();
    // A drag reaches a widget as enter, then move, then drop. All three carry the same point,
    // actions and data, and the drop is sent only if the move was accepted, as a real drag would
    // do.
    QDragEnterEvent enter(at, actions, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &enter);
    QDragMoveEvent move(at, actions, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(at, actions, dragged.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::LinkAction);
    // The wait ends as soon as the page has its one cell and fails after 30000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return document->pages().first()->cells().size() == 1; }, 30000));
}

} // namespace
