#include "window/mainwindow/MVXMainWindowController.h"

#include "ProcessEventsUntil.h"

#include "canvas/MVXPageViewController.h"
#include "canvas/MVXScheduler.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "layout/kinds/MVXLayout.h"
#include "window/mainwindow/MVXApplicationShell.h"

#include "platform/NotificationQueue.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

using Command = MVXMainDocumentViewController::MenuCommand;

// A new document's window, its page laid out by hand with one cell.
class MVXMainWindowControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        shell.setDocumentController(&documents);
        persistent = documents.newDocument();
        ASSERT_NE(persistent, nullptr);
        ASSERT_TRUE(processEventsUntil([&] { return persistent->mainWindowController() != nullptr; }));
        window = dynamic_cast<MVXMainWindowController *>(persistent->mainWindowController());
        ASSERT_NE(window, nullptr);
        MVXDocument *document = persistent->document();
        store::ManagedObjectContext *context = persistent->managedObjectContext();
        {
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
            cell->setFrameAndRotationAndZ(QRectF(40, 40, 120, 80), 0, qint32(page->cells().size()));
            MVXNotificationWrapper::instance()->setDelayNotifications(false);
        }
        settle();
        ASSERT_NE(controller(), nullptr);
    }
    void TearDown() override
    {
        documents.closeAllDocuments();
        processEventsUntil([] { return false; });
    }

    void settle()
    {
        for (int round = 0; round < 4; ++round) {
            MVXScheduler::shared().flush();
            platform::NotificationQueue::defaultQueue().flush();
        }
    }
    MVXCellViewController *controller()
    {
        MVXPageViewController *page = window->canvas()->controllerForPageAtIndex(0);
        return page ? page->controllerForCell(cell) : nullptr;
    }

    MVXApplicationShell shell;
    MVXDocumentController documents{shell};
    MVXPersistentDocument *persistent = nullptr;
    MVXMainWindowController *window = nullptr;
    MVXCell *cell = nullptr;
};

} // namespace

TEST_F(MVXMainWindowControllerTest, TheCanvasCommandsAreEnabledAsTheSelectionAllows)
{
    QAction *selectAll = window->canvasAction(Command::SelectAll);
    QAction *duplicate = window->canvasAction(Command::DuplicateSelectedCells);
    QAction *remove = window->canvasAction(Command::Delete);
    ASSERT_TRUE(selectAll && duplicate && remove);
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(QKeySequence::SelectAll));
    EXPECT_EQ(duplicate->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_TRUE(selectAll->isEnabled());
    EXPECT_FALSE(duplicate->isEnabled()) << "nothing is selected";
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(window->canvasAction(Command::SelectAllOnPage)->isEnabled());
    const Command arrange[] = {Command::FlipHorizontally, Command::FlipVertically,   Command::CenterSelectedCells,
                               Command::CellsToFront,     Command::CellsMoveForward, Command::CellsMoveBack,
                               Command::CellsToBackground};
    for (const Command command : arrange)
        EXPECT_TRUE(window->canvasAction(command) && !window->canvasAction(command)->isEnabled());

    // The selection changes: the items follow without a menu being opened.
    selectAll->trigger();
    EXPECT_TRUE(controller()->isSelected());
    EXPECT_TRUE(duplicate->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    for (const Command command : arrange)
        EXPECT_TRUE(window->canvasAction(command)->isEnabled()) << "a free layout's cell";

    window->canvas()->deselectAll();
    EXPECT_FALSE(duplicate->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

TEST_F(MVXMainWindowControllerTest, CenterOnPageMovesTheSelectedCellAsOneStep)
{
    controller()->setSelected(true);
    window->canvasAction(Command::CenterSelectedCells)->trigger();
    const QRectF centred = cell->frame();
    EXPECT_NEAR(centred.center().x(), persistent->document()->pageSize().width() / 2.0, 1.0);
    persistent->undoManager()->undo();
    EXPECT_EQ(cell->frame(), QRectF(40, 40, 120, 80));
}

TEST_F(MVXMainWindowControllerTest, TheCuttingModeItemsShowAndChangeTheDocumentsMode)
{
    const QList<QAction *> modes = window->cuttingModeActions();
    ASSERT_EQ(modes.size(), 5);
    const int before = persistent->document()->autoCutMode().value_or(4);
    EXPECT_TRUE(modes[before]->isChecked());
    const int chosen = before == 2 ? 3 : 2;
    modes[chosen]->trigger();
    EXPECT_EQ(persistent->document()->autoCutMode(), std::optional<qint16>(chosen));
    window->validateMenus();
    EXPECT_TRUE(modes[chosen]->isChecked());
    persistent->undoManager()->undo();
    window->validateMenus();
    EXPECT_TRUE(modes[before]->isChecked());
}
