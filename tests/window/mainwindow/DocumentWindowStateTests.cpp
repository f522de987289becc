/*
 * Tests how a document window keeps and restores its appearance: the folded sidebars and panes,
 * the palettes in the right column, the window's frame and the steps deferred after it is built.
 * State passes from one window to the next through the standard user defaults, so tests open a
 * second window, or store a value first, to see what is read back. Changes show only once
 * animations have finished and the scheduler and event loop have run, so the tests drive these by
 * hand before checking.
 */
#include "DocumentWindowTest.h"

#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "panels/layouts/MVXLayoutBrowserViewController.h"
#include "panels/overview/MVXOverviewViewController.h"
#include "panels/palettes/MVXBorderPropertiesViewController.h"
#include "panels/palettes/MVXCellPropertiesViewController.h"
#include "panels/palettes/MVXGalleryWrapPropertiesViewController.h"
#include "panels/palettes/MVXImageContentPropertiesViewController.h"
#include "panels/split/MVXSplitView.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"
#include "window/mainwindow/MVXSavedWindowFrame.h"
#include "window/mediabrowser/MVXMediaBrowserViewController.h"
#include "window/toolbar/MVXDocumentWindowToolbar.h"
#include "window/toolbar/MVXToolbarSegments.h"

#include "platform/UserDefaults.h"

#include <QAction>
#include <QImage>
#include <QListView>
#include <QToolButton>

namespace {

// Adds access to the shared defaults and a way to bring the sidebars to rest; documents, scheduler
// and panels come from the base.
class DocumentWindowStateTest : public DocumentWindowTest
{
protected:
    void TearDown() override
    {
        // The base closes the documents first, and closing a window stores its frame; clearing the
        // state before that would leave the frame behind for the next test.
        DocumentWindowTest::TearDown();
        forgetDocumentWindowState();
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
    // Runs the sidebars' animations and their last steps to the end.
    void finish(MVXMainWindowController *window)
    {
        MVXMainWindowSidebars *sidebars = window->sidebars();
        // A step run by settle() can start another animation, so one pass may not be enough. Ten
        // is a fixed bound; nothing here checks that all is at rest.
        for (int round = 0; round < 10; ++round) {
            sidebars->splitView()->animations().finishAll();
            sidebars->leftSplitView()->animations().finishAll();
            settle();
        }
    }
};

} // namespace

TEST_F(DocumentWindowStateTest, TheRightSidebarStacksThePalettesInOrder)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXAccordionViewController *accordion = window->accordion();
    ASSERT_NE(accordion, nullptr);
    EXPECT_TRUE(window->sidebars()->rightSidebarView()->isAncestorOf(accordion));
    EXPECT_EQ(accordion->autoSaveName(), QStringLiteral("rightAccordionController"));
    const QList<QWidget *> palettes{window->layoutBrowser(),
                                    window->overview(),
                                    window->findChild<MVXImageContentPropertiesViewController *>(),
                                    window->cellPalette(),
                                    window->borderPalette(),
                                    window->galleryWrapPalette()};
    // The sizes must match before the sheets are compared place by place, so an extra sheet fails
    // too and not just one out of order.
    ASSERT_EQ(accordion->sheetControllers().size(), palettes.size());
    for (qsizetype index = 0; index < palettes.size(); ++index)
        EXPECT_EQ(accordion->sheetControllers().value(index), accordion->sheetFor(palettes[index])) << index;
    EXPECT_EQ(accordion->sheetControllers().first()->title(), QStringLiteral("Layouts"));
    EXPECT_EQ(accordion->sheetControllers().value(1)->title(), QStringLiteral("Page overview"));
    // The media browser sits in the left sidebar, above the image information.
    EXPECT_EQ(window->sidebars()->leftSplitView()->widget(0), window->mediaBrowser());
}

// The border palette gives way to the gallery-wrap palette, shown open, on
// gallery-wrap layouts.
TEST_F(DocumentWindowStateTest, TheLayoutChoosesBetweenTheBorderAndTheGalleryWrapPalette)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXAccordionViewController *accordion = window->accordion();
    MVXAccordionSheetController *border = accordion->sheetFor(window->borderPalette());
    MVXAccordionSheetController *wrap = accordion->sheetFor(window->galleryWrapPalette());
    ASSERT_NE(border, nullptr);
    ASSERT_NE(wrap, nullptr);
    EXPECT_TRUE(wrap->isHidden()) << "a new document's grid";
    EXPECT_FALSE(border->isHidden());
    MVXSection *section = window->canvas()->document()->currentSection();
    // The kinds alternate, starting from the new document's grid, so every step has to swap the
    // two sheets: freeGW hides the border sheet and shows the wrap sheet, grid reverses it. A
    // layout change that went unnoticed would fail at once.
    for (const char *kind : {"freeGW", "grid", "bestfitGW", "free", "bestcutGW", "pack"}) {
        const bool galleryWrap = QByteArray(kind).endsWith("GW");
        platform::Result<MVXLayout *> layout = MVXLayout::insertInManagedObjectContextWithValues(
            section->managedObjectContext(), {{QStringLiteral("kind"), kind}});
        ASSERT_TRUE(layout) << kind;
        section->setLayout(layout.value());
        settle();
        EXPECT_EQ(border->isHidden(), galleryWrap) << kind;
        EXPECT_EQ(wrap->isHidden(), !galleryWrap) << kind;
        if (galleryWrap) {
            EXPECT_TRUE(wrap->isOpened()) << kind;
        }
    }
}

// Setup has cleared the stored state, so the first window shows the defaults; the second, opened
// in the same test, reads what the first has stored.
TEST_F(DocumentWindowStateTest, AFirstStartShowsBothSidebarsAndFoldsTheImageInformation)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    finish(window);
    MVXMainWindowSidebars *sidebars = window->sidebars();
    EXPECT_TRUE(sidebars->splitViewInitWasCalled());
    EXPECT_FALSE(sidebars->isLeftSidebarHidden());
    EXPECT_FALSE(sidebars->isRightSidebarHidden());
    EXPECT_TRUE(sidebars->isImageInfoHidden());
    // The tooltip names what the next click does, so a folded pane reads Show and an open one
    // Hide.
    EXPECT_EQ(sidebars->toggleImagePropertiesButton()->toolTip(), QStringLiteral("Show image informations"));
    EXPECT_TRUE(window->canvas()->showLeftSideBarButtonContainer()->isHidden());
    EXPECT_TRUE(window->canvas()->showRightSideBarButtonContainer()->isHidden());
    // The last sheet belongs to the gallery-wrap palette, which is hidden on a new document's
    // grid; it is open and locked all the same.
    const MVXAccordionSheetController *last = window->accordion()->sheetControllers().last();
    EXPECT_TRUE(last->isOpened());
    EXPECT_TRUE(last->isLocked());
    EXPECT_FALSE(window->canvas()->document()->managedObjectContext()->undoManager()->canUndo()) << "building leaves nothing to undo";

    // The pane's button opens it, and the next window opens it too.
    sidebars->toggleImagePropertiesButton()->click();
    finish(window);
    EXPECT_FALSE(sidebars->isImageInfoHidden());
    EXPECT_EQ(sidebars->toggleImagePropertiesButton()->toolTip(), QStringLiteral("Hide image informations"));
    MVXMainWindowController *next = newWindow();
    ASSERT_NE(next, nullptr);
    finish(next);
    EXPECT_FALSE(next->sidebars()->isImageInfoHidden());
}

// Which ways of folding a sidebar are kept for the next window, and the
// canvas's buttons that bring a folded sidebar back.
TEST_F(DocumentWindowStateTest, OnlyTheCanvasButtonsAndTheInOutTogglesAreSaved)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    finish(window);
    MVXMainWindowSidebars *sidebars = window->sidebars();
    MVXToolbarSegments *segments = window->toolbar()->sidebarsControl();
    ASSERT_NE(segments, nullptr);
    struct Way
    {
        const char *what;
        std::function<void()> fold;
        std::function<void()> unfold;
        // Whether this way writes the left sidebar's state to the defaults, both when folding and
        // when unfolding.
        bool saved;
    };
    const Way ways[] = {
        {"toolbar segments", [&] { segments->segment(0)->click(); }, [&] { segments->segment(0)->click(); }, false},
        {"menu form", [&] { segments->menuItem(0)->trigger(); }, [&] { segments->menuItem(0)->trigger(); }, false},
        {"View menu", [&] { window->actions().trigger(MVXCommand::ToggleLeftSidebar); },
         [&] { window->actions().trigger(MVXCommand::ToggleLeftSidebar); }, false},
        {"in/out toggle", [&] { sidebars->toggleInOutLeftSidebar(); }, [&] { sidebars->toggleInOutLeftSidebar(); },
         true},
        {"canvas button", [&] { sidebars->hideLeftSidebar(); },
         [&] { window->canvas()->showLeftSideBarButtonContainer()->findChild<QToolButton *>()->click(); }, true},
    };
    QWidget *button = window->canvas()->showLeftSideBarButtonContainer();
    for (const Way &way : ways) {
        // A value left by an earlier way would make a later one look saved: the canvas button
        // follows the in/out toggle, which stores the same key.
        forgetDocumentWindowState();
        way.fold();
        finish(window);
        EXPECT_TRUE(sidebars->isLeftSidebarHidden()) << way.what;
        EXPECT_FALSE(button->isHidden()) << way.what << ": the canvas offers the sidebar back";
        EXPECT_FALSE(segments->isSegmentSelected(0)) << way.what;
        EXPECT_FALSE(segments->menuItem(0)->isChecked()) << way.what;
        EXPECT_EQ(defaults().hasStoredValue(MVXPreferencesMainSplitViewHideLeft), way.saved) << way.what;
        way.unfold();
        finish(window);
        EXPECT_FALSE(sidebars->isLeftSidebarHidden()) << way.what;
        EXPECT_TRUE(button->isHidden()) << way.what;
        EXPECT_TRUE(segments->isSegmentSelected(0)) << way.what;
        // Unfolding stores false instead of removing the key, so a saved way still has a stored
        // value here, and an unsaved one still has none.
        EXPECT_EQ(defaults().hasStoredValue(MVXPreferencesMainSplitViewHideLeft), way.saved) << way.what;
        if (way.saved) {
            EXPECT_FALSE(defaults().boolValue(MVXPreferencesMainSplitViewHideLeft)) << way.what;
        }
    }

    // The right sidebar's canvas button, and its state in the next window.
    sidebars->hideRightSidebar();
    finish(window);
    EXPECT_FALSE(window->canvas()->showRightSideBarButtonContainer()->isHidden());
    EXPECT_TRUE(defaults().boolValue(MVXPreferencesMainSplitViewHideRight));
    // This window reads both keys: the right one was just stored as true, and the left one was
    // left at false by the last way of the loop.
    MVXMainWindowController *next = newWindow();
    ASSERT_NE(next, nullptr);
    finish(next);
    EXPECT_TRUE(next->sidebars()->isRightSidebarHidden());
    EXPECT_FALSE(next->sidebars()->isLeftSidebarHidden());
    EXPECT_FALSE(next->canvas()->showRightSideBarButtonContainer()->isHidden());
    EXPECT_FALSE(next->toolbar()->sidebarsControl()->isSegmentSelected(1));
    // The click goes to the second window's button and must write false over the stored true.
    next->canvas()->showRightSideBarButtonContainer()->findChild<QToolButton *>()->click();
    finish(next);
    EXPECT_FALSE(next->sidebars()->isRightSidebarHidden());
    EXPECT_FALSE(defaults().boolValue(MVXPreferencesMainSplitViewHideRight));
}

TEST_F(DocumentWindowStateTest, TheFrameIsKeptOnCloseAndRestoredOnTheScreen)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    const QRect screen = window->screen()->availableGeometry();
    const QSize minimum = MVXMainWindowController::minimumWindowSize();
    // Where the window opened, fitted with its title bar into the screen.
    const QRect frame = window->geometry();
    window->close();
    settle();
    EXPECT_EQ(MVXSavedWindowFrame::parse(defaults().stringValue(MVXPreferencesMainViewFrame)), frame);

    // The next window opens there.
    MVXMainWindowController *next = newWindow();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->geometry(), frame);

    // A frame far off the screen comes back onto it; garbage gives the minimum.
    defaults().setValue(MVXPreferencesMainViewFrame, QStringLiteral("{{-5000, 9000}, {950, 400}}"));
    // The window opened before stays open, so no close writes over the value set above. The corner
    // stored as -5000, 9000 has to be moved onto the screen.
    MVXMainWindowController *moved = newWindow();
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(screen.contains(moved->geometry().topLeft()));
    EXPECT_LE(moved->geometry().bottom(), screen.bottom());
    defaults().setValue(MVXPreferencesMainViewFrame, QStringLiteral("{{0, 0}, {nan, 1}}"));
    MVXMainWindowController *smallest = newWindow();
    ASSERT_NE(smallest, nullptr);
    // The minimum size, cut to the room the screen has (the first window's
    // frame had all of it wherever the screen is smaller).
    EXPECT_EQ(smallest->geometry().size(), minimum.boundedTo(frame.size()));
    EXPECT_TRUE(screen.contains(smallest->geometry()));
}

TEST_F(DocumentWindowStateTest, EscapeAnywhereInTheWindowDeselectsTheCells)
{
    const QString path = savedPicture(QStringLiteral("pier.png"));
    ASSERT_FALSE(path.isEmpty());
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    dropFiles(window, {path});
    type(window, Qt::Key_A, Qt::ControlModifier);
    // Without a selection to begin with, the last check would pass for nothing.
    ASSERT_FALSE(window->canvas()->selection().isEmpty());

    // The focus moves to the media browser's list, so the key arrives outside the canvas and must
    // still clear the canvas's selection.
    QListView *list = window->mediaBrowser()->imageGrid();
    list->setFocus();
    settle();
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(window->canvas()->selection().isEmpty());
}

// The saved states are applied when the columns report that they are laid
// out; the check a second after the build applies them only when no report
// came, and a report that comes late applies them once more.
TEST_F(DocumentWindowStateTest, TheSavedStatesFollowTheColumnsReadiness)
{
    // Stored before the document exists, so the window finds it when it is built.
    defaults().setValue(MVXPreferencesMainSplitViewHideLeft, true);
    MVXPersistentDocument *document = documents.newDocument();
    // newWindow() and settle() are kept out until the flush below: they are handed the scheduler,
    // while this waits on the event loop alone and leaves the delayed check queued.
    ASSERT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
    MVXMainWindowController *window = windowOf(document);
    ASSERT_NE(window, nullptr);
    MVXMainWindowSidebars *sidebars = window->sidebars();
    MVXSplitView *columns = sidebars->splitView();
    ASSERT_TRUE(sidebars->splitViewInitWasCalled()) << "shown, and so laid out";
    columns->animations().finishAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(sidebars->isLeftSidebarHidden());

    // The user unfolds it before the check falls due: the check leaves it.
    sidebars->toggleSidebarView(MVXMainWindowSidebars::Side::Left);
    columns->animations().finishAll();
    QCoreApplication::processEvents();
    ASSERT_FALSE(sidebars->isLeftSidebarHidden());
    // Makes the delayed check fall due. The report already came when the window was laid out, so
    // the check must not fold the sidebar again.
    scheduler.flush();
    columns->animations().finishAll();
    settle();
    EXPECT_FALSE(sidebars->isLeftSidebarHidden());

    // Called by hand as a late report. The sidebar folds again, which also shows that the user's
    // toggle left the stored true untouched.
    sidebars->splitViewDidLoad(columns);
    columns->animations().finishAll();
    settle();
    EXPECT_TRUE(sidebars->isLeftSidebarHidden());
}

TEST_F(DocumentWindowStateTest, AClosedWindowRunsNoDeferredSteps)
{
    MVXPersistentDocument *document = documents.newDocument();
    ASSERT_TRUE(processEventsUntil([&] { return document->mainWindowController() != nullptr; }));
    // A QPointer turns null when the window is deleted, which lets the test tell closed from gone.
    const QPointer<MVXMainWindowController> window = windowOf(document);
    ASSERT_TRUE(window);
    MVXMainWindowSidebars *sidebars = window->sidebars();
    // The pane folds (as saved) in a step that waits for the event loop.
    ASSERT_FALSE(sidebars->isImageInfoHidden());
    window->close();
    ASSERT_TRUE(window) << "still there until the event loop lets it go";
    // The fold is still queued when the window closes; running the queue now must neither fold the
    // pane nor start an animation.
    scheduler.flush();
    EXPECT_FALSE(sidebars->isImageInfoHidden());
    EXPECT_EQ(sidebars->leftSplitView()->isAnimating(), 0);
    settle();
    EXPECT_FALSE(window);
}
