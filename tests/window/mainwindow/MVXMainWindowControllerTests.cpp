/*
 * Tests the commands of a document window against one known page: a free layout with a single cell
 * that holds a picture. The fixture builds that page with undo registration blocked, so the undo
 * calls in the tests meet the tests' own steps. Commands are run through their actions or typed as
 * keys, and the results are read from the model, the canvas and the actions' state. Deferred work
 * waits on the fixture's scheduler and the notification queue until settle() flushes both.
 */
#include "window/mainwindow/MVXMainWindowController.h"

#include "ProcessEventsUntil.h"

#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "editing/MVXWindowActions.h"
#include "layout/kinds/MVXLayout.h"
#include "scene/MVXScheduler.h"
#include "DocumentWindows.h"
#include "window/mainwindow/MVXDocumentWindowEnvironment.h"

#include "platform/NotificationCenter.h"
#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QAction>
#include <QApplication>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A new document's window, its page laid out by hand with one cell; the
// window's deferred work runs on a scheduler of the test's own.
class MVXMainWindowControllerTest : public ::testing::Test
{
protected:
    // Builds the page in a fixed order: window, layout, then cell and picture, settling after the
    // layout and again after the cell. A fatal failure here makes the test framework skip the
    // test's body, so the tests can use the pointers unchecked.
    void SetUp() override
    {
        MVXDocumentWindowEnvironment environment = MVXDocumentWindowEnvironment::standard();
        // The environment is given to the shell before newDocument, so that the window is made
        // with this scheduler and settle() can reach its work.
        environment.canvas.scheduler = &scheduler;
        shell.setWindowEnvironment(environment);
        shell.setDocumentController(&documents);
        persistent = documents.newDocument();
        ASSERT_NE(persistent, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return persistent->mainWindowController() != nullptr; }));
        window = dynamic_cast<MVXMainWindowController *>(persistent->mainWindowController());
        ASSERT_NE(window, nullptr);
        MVXDocument *document = persistent->document();
        store::ManagedObjectContext *context = persistent->managedObjectContext();
        {
            // Blocks undo registration until the end of this scope; otherwise the change of layout
            // would be a step that a test's undo could reach.
            const store::UndoRegistrationBlocker blocker(context);
            platform::Result<MVXLayout *> free =
                MVXLayout::insertInManagedObjectContextWithValues(context, {{QStringLiteral("kind"), "free"}});
            ASSERT_TRUE(free);
            document->currentSection()->setLayout(free.value());
        }
        settle();
        MVXPage *page = document->pages().first();
        {
            const store::UndoRegistrationBlocker blocker(context);
            // The page announces its new cell once it is placed.
            MVXNotificationWrapper::instance()->setDelayNotifications(true);
            cell = MVXCell::insertInManagedObjectContext(context);
            page->addCell(cell);
            // The cell is already on the page here, so the size counts it: on a page that was
            // empty, its z is 1.
            cell->setFrameAndRotationAndZ(QRectF(40, 40, 120, 80), 0, qint32(page->cells().size()));
            // With a picture: duplicating and deleting work on pictures.
            QImage pixels(120, 80, QImage::Format_RGB32);
            pixels.fill(Qt::gray);
            const QString path = files.filePath(QStringLiteral("picture.png"));
            ASSERT_TRUE(pixels.save(path));
            MVXImportedImage candidate = MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
            MVXImage *image =
                context->insertObject(MVXImage::imageForManagedObjectContextLoadImage(&candidate, context, false));
            document->currentSection()->addImageAtIndex(image, -1);
            MVXImageContent *content = MVXImageContent::insertInManagedObjectContext(context);
            content->setImage(image);
            // The picture is fitted into the cell's frame, so the frame has to be set before this
            // point.
            content->fitInRectRotateForBetterFitCropToFitForceReset(cell->frame(), false, false, false);
            cell->setImageContent(content);
            // Lifted once the cell has its frame and its picture, so that what is announced is a
            // finished cell; the settle below then delivers it.
            MVXNotificationWrapper::instance()->setDelayNotifications(false);
        }
        settle();
        // Proves that the canvas has made a controller for the cell; the tests call through
        // controller() without checking for null.
        ASSERT_NE(controller(), nullptr);
    }
    // Closes the documents while the shell and the scheduler still exist, then lets events run
    // until the helper gives up. It also runs after a test that failed.
    void TearDown() override
    {
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
    }

    // Flushing one queue can fill the other: scheduled work may post notifications, and their
    // observers may schedule more work. Four rounds let such a chain run out.
    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            scheduler.flush();
            platform::NotificationQueue::defaultQueue().flush();
        }
    }
    // Looks the controller up anew at each call instead of keeping it, since undo and redo can
    // take the cell off the page and back. Gives null when the page has no controller.
    MVXCellViewController *controller()
    {
        MVXPageViewController *page = window->canvas()->controllerForPageAtIndex(0);
        return page ? page->cells().controllerForCell(cell) : nullptr;
    }

    QTemporaryDir files;
    // Declared before the shell and the documents, and therefore destroyed after them, because the
    // windows hold its address through their environment.
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    DocumentWindowsShell shell;
    MVXDocumentController documents{shell};
    // The fixture does not own these three: the document, its window and the cell end with the
    // document.
    MVXPersistentDocument *persistent = nullptr;
    MVXMainWindowController *window = nullptr;
    MVXCell *cell = nullptr;
};

} // namespace

TEST_F(MVXMainWindowControllerTest, TheCanvasCommandsAreEnabledAsTheSelectionAllows)
{
    const MVXWindowActions &actions = window->actions();
    QAction *selectAll = actions.action(MVXCommand::SelectAll);
    QAction *duplicate = actions.action(MVXCommand::DuplicateCells);
    QAction *remove = actions.action(MVXCommand::DeleteCells);
    ASSERT_TRUE(selectAll && duplicate && remove);
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(QKeySequence::SelectAll));
    EXPECT_EQ(duplicate->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_TRUE(selectAll->isEnabled());
    EXPECT_FALSE(duplicate->isEnabled()) << "nothing is selected";
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(actions.action(MVXCommand::SelectAllOnPage)->isEnabled());
    // The order matters: the string of marks built below has one place per command in this list.
    const MVXCommand arrange[] = {MVXCommand::FlipHorizontally, MVXCommand::FlipVertically, MVXCommand::CenterOnPage,
                                  MVXCommand::BringToFront,     MVXCommand::BringForward,   MVXCommand::SendBackward,
                                  MVXCommand::SendToBack};
    for (const MVXCommand command : arrange)
        EXPECT_TRUE(actions.action(command) && !actions.action(command)->isEnabled());

    // The selection changes: the items follow without a menu being opened.
    selectAll->trigger();
    // No settle() comes before these checks, so the selection and the enabled states have to
    // follow within the trigger itself.
    EXPECT_TRUE(controller()->isSelected());
    EXPECT_TRUE(duplicate->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    QString enabled;
    // Gathers the states into one string, so that a failure shows them together. In "xxx....", the
    // two flips and the centring are enabled and the four stacking commands are not.
    for (const MVXCommand command : arrange)
        enabled += actions.action(command)->isEnabled() ? 'x' : '.';
    EXPECT_EQ(enabled, "xxx....") << "a free layout's cell, alone on its page: in front and behind already";

    window->canvas()->operations().deselectAll();
    EXPECT_FALSE(duplicate->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

// Keys typed in the window go through its shortcuts: each runs its command
// once, never again through the canvas's own keys.
TEST_F(MVXMainWindowControllerTest, TheWindowsShortcutsRunTheirCommandsOnce)
{
    window->showWindow();
    // Key presses need a focus widget, and the application has one only while a window of its own
    // is active.
    ASSERT_TRUE(processEventsUntil([&] { return window->isActiveWindow(); }));
    settle();
    MVXPage *page = persistent->document()->pages().first();
    platform::UndoManager &undo = *persistent->undoManager();
    // Counts the runs per command. The whole map is compared at the end, so a command that did not
    // run, and has no entry, fails as surely as one that ran twice.
    QMap<MVXCommand, int> runs;
    for (const MVXCommand command : {MVXCommand::ZoomIn, MVXCommand::SelectAll, MVXCommand::DuplicateCells,
                                     MVXCommand::DeleteCells})
        QObject::connect(window->actions().action(command), &QAction::triggered, window,
                         [&runs, command] { ++runs[command]; });
    // Typed as the user types: into the widget with the keyboard focus.
    const auto type = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        // A failure here leaves just this lambda; the test goes on, and the checks after the key
        // press fail in turn.
        ASSERT_TRUE(focus && focus->window() == window);
        QTest::keyClick(focus, key, modifiers);
        settle();
    };

    // Starts from a known level, so that one step has one right answer: 125. A key handled twice
    // would go past it.
    window->canvas()->zoom().setLevel(100);
    type(Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(window->canvas()->zoom().level(), 125) << "one step in";

    type(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(controller()->isSelected());
    type(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(page->cells().size(), 2) << "one copy";
    undo.undo();
    settle();
    // Fatal, because the steps below count on the fixture's cell being alone on the page again.
    ASSERT_EQ(page->cells().size(), 1);

    // The arrows move the cell clicked last, one point per press.
    controller()->setSelectedKeepingExistingSelection(true, false);
    // Empties the history after the selection is made, so that the two undos below can meet
    // nothing but the two arrow steps.
    undo.removeAllActions();
    type(Qt::Key_Right);
    type(Qt::Key_Down);
    // From (40, 40), Right adds one to x and Down adds one to y; a press handled twice would give
    // 42.
    EXPECT_EQ(cell->frame().topLeft(), QPointF(41, 41));
    undo.undo();
    undo.undo();
    EXPECT_EQ(cell->frame().topLeft(), QPointF(40, 40)) << "a step per key";

    type(Qt::Key_Delete);
    // Deleting goes by the selection, which the arrow keys and their undos have to leave on the
    // cell.
    EXPECT_TRUE(page->cells().isEmpty());
    undo.undo();
    settle();
    EXPECT_EQ(page->cells().size(), 1) << "one step";
    EXPECT_EQ(runs, (QMap<MVXCommand, int>{{MVXCommand::ZoomIn, 1},
                                           {MVXCommand::SelectAll, 1},
                                           {MVXCommand::DuplicateCells, 1},
                                           {MVXCommand::DeleteCells, 1}}));
}

// On a page 595.28 points wide the centre lies at 297.64, so the cell, 120 wide, would start near
// 237.64; the check allows one point either way. The frame after a single undo is the one from
// SetUp, which shows that the move was registered as one step.
TEST_F(MVXMainWindowControllerTest, CenterOnPageMovesTheSelectedCellAsOneStep)
{
    controller()->setSelected(true);
    window->actions().action(MVXCommand::CenterOnPage)->trigger();
    const QRectF centred = cell->frame();
    EXPECT_NEAR(centred.center().x(), persistent->document()->pageSize().width() / 2.0, 1.0);
    persistent->undoManager()->undo();
    EXPECT_EQ(cell->frame(), QRectF(40, 40, 120, 80));
}

TEST_F(MVXMainWindowControllerTest, TheCuttingModeItemsShowAndChangeTheDocumentsMode)
{
    const MVXWindowActions &actions = window->actions();
    // The position in this list is the mode's stored value, from 0 for cutting after the last
    // picture to 4 for no cutting, so the list can be indexed with the document's mode.
    const QList<QAction *> modes{actions.action(MVXCommand::CutAfterLastPicture),
                                 actions.action(MVXCommand::CutAfterEachGroup),
                                 actions.action(MVXCommand::CutAroundEachGroup),
                                 actions.action(MVXCommand::CutAtCustomMarks), actions.action(MVXCommand::CutNone)};
    // A document with no mode set counts as 4, the entry for no cutting.
    const int before = persistent->document()->autoCutMode().value_or(4);
    EXPECT_TRUE(modes[before]->isChecked());
    // Picks a mode that differs from the present one: 4 gives 2, and 2 gives 3. Choosing the same
    // mode again would prove nothing.
    const int chosen = before == 2 ? 3 : 2;
    modes[chosen]->trigger();
    EXPECT_EQ(persistent->document()->autoCutMode(), std::optional<qint16>(chosen));
    window->validateMenus();
    EXPECT_TRUE(modes[chosen]->isChecked());
    persistent->undoManager()->undo();
    // The check marks are brought up to date before they are read, here after the undo as above
    // after the choice.
    window->validateMenus();
    EXPECT_TRUE(modes[before]->isChecked());
}
