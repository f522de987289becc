/*
 * Plays a user's work in the page overview of a real document window: adding, picking and deleting
 * a page, then undoing the deletion. The overview rebuilds its tiles after the document has
 * changed, so each step that changes pages is followed by `settleOverview` before tiles and page
 * count are read. The canvas's page count is checked next to the tile captions, which shows that
 * both follow the same document.
 */
#include "DocumentWindowTest.h"

#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "panels/split/MVXSplitView.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/overview/MVXOverviewViewController.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

class PageOverviewDockTest : public DocumentWindowTest
{
protected:
    // Runs the window's deferred work and the overview's rebuilds to their end.
    void settleOverview()
    {
        settle();
        // The window is settled again on each try, since a rebuild can depend on work that was
        // itself put off. A failed ASSERT leaves only this helper; the test that called it goes
        // on.
        ASSERT_TRUE(processEventsUntil([&] {
            settle();
            return !overview->isRebuilding();
        }));
    }
    QStringList captions() const
    {
        QStringList captions;
        const MVXCollectionContentModel &tiles = overview->collectionView()->content();
        for (int row = 0; row < tiles.rowCount(); ++row)
            captions << tiles.index(row).data(Qt::DisplayRole).toString();
        return captions;
    }
    void clickTile(int position)
    {
        MVXModelledCollectionView &tiles = *overview->collectionView();
        const QRect frame = tiles.frameForItemAtIndex(position);
        // The prototype's picture rectangle is relative to a tile, so it is moved to the tile's
        // corner and clicked at its centre. With a tile at (100, 50) and a picture rectangle at
        // (10, 10) sized 80 x 60, the click lands near (150, 90), on the picture and not on the
        // caption or the margin.
        QTest::mouseClick(tiles.viewport(), Qt::LeftButton, Qt::NoModifier,
                          tiles.tilePrototype().pictureRect.translated(frame.topLeft()).center());
        settle();
    }

    // Set by the test once the window is up; the helpers above use it unchecked, so none of them
    // may be called earlier.
    MVXOverviewViewController *overview = nullptr;
};

} // namespace

// A new document's window shows its pages in the page overview docked at its
// right, where the user adds, picks, deletes and gets back pages.
TEST_F(PageOverviewDockTest, TheWindowsPagesAreAddedPickedDeletedAndUndoneThere)
{
    MVXPersistentDocument *document = documents.newDocument();
    ASSERT_NE(document, nullptr);
    // The canvas's own first request fills the tiles: the document's single page, laid out on a grid.
    MVXMainWindowController *window = activate(document);
    ASSERT_NE(window, nullptr);
    overview = window->findChild<MVXOverviewViewController *>();
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(window->sidebars()->splitView()->widget(2)->isAncestorOf(overview)) << "in the right sidebar";
    MVXMainDocumentViewController &canvas = *window->canvas();

    settleOverview();
    ASSERT_EQ(canvas.getPageCount(), 1);
    EXPECT_EQ(captions(), QStringList({"1"}));
    EXPECT_EQ(overview->statusLabel()->text(), QStringLiteral("0 images on 1 page"));
    EXPECT_TRUE(overview->newPageButton()->isHidden()) << "a grid places the pages itself";

    // The free layout comes only after the checks on the grid, because the button for new pages is
    // hidden until then.
    layOutFreely(*document);
    settleOverview();
    ASSERT_TRUE(overview->newPageButton()->isVisible());
    EXPECT_FALSE(overview->deletePageButton()->isEnabled()) << "a document keeps its last page";

    overview->newPageButton()->click();
    settleOverview();
    ASSERT_EQ(canvas.getPageCount(), 2);
    EXPECT_EQ(captions(), QStringList({"1", "2"}));

    // Positions count from 0 while captions count from 1, so this is the tile captioned "2". The
    // click has to reach both the canvas's current page and the overview's active tile, and it
    // settles which page the deletion below is about.
    clickTile(1);
    EXPECT_EQ(canvas.pageNavigation().currentPage(), 1);
    EXPECT_EQ(overview->collectionView()->activeItem(), 1);

    // The answer is laid ready before the click, because the question comes up while the click is
    // handled. Answer 0 confirms the deletion, as the page count of 1 shows.
    answers = {0};
    overview->deletePageButton()->click();
    settleOverview();
    EXPECT_EQ(questions, QStringList({"Do you really want to delete this page?"}));
    ASSERT_EQ(canvas.getPageCount(), 1);
    EXPECT_EQ(captions(), QStringList({"1"}));

    // Undo is typed into the window, not called on the document, so the shortcut's way to the undo
    // manager is tested as well.
    type(window, Qt::Key_Z, Qt::ControlModifier);
    settleOverview();
    ASSERT_EQ(canvas.getPageCount(), 2);
    EXPECT_EQ(captions(), QStringList({"1", "2"})) << "the deleted page's tile is back, numbered in order";
}
