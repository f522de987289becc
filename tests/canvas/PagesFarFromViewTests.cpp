#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXCanvasPageNavigation.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXPage.h"
#include "editing/MVXCanvasSelection.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXPageView.h"
#include "views/cells/MVXCellContainerView.h"

#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr qsizetype kPages = 10;

// Ten sheet pages of two cells each, one with a picture, on a canvas shown at
// 100 percent with room for about a page, scrolled to the first page.
class PagesFarFromViewTest : public ::testing::Test
{
protected:
    void makeCanvas()
    {
        const QString file = cells.model.imageFile(QSize(40, 30));
        for (qsizetype page = 0; page < kPages; ++page) {
            MVXImage *picture = cells.model.addImageFromFile(file);
            ASSERT_NE(picture, nullptr);
            pictureCells << cells.addCell(QRectF(40, 40, 200, 150), picture, 0, page);
            emptyCells << cells.addCell(QRectF(40, 300, 200, 150), nullptr, 0, page);
        }
        // A canvas made for the document as it is now, as on opening it.
        cells.resetCanvas();
        MVXMainDocumentViewController &canvas = cells.canvas();
        canvas.view()->resize(700, 900 + canvas.navigationBar()->sizeHint().height());
        canvas.view()->show();
        canvas.zoom().setLevel(100);
        canvas.pageNavigation().scrollToPage(0);
        paint();
        cells.settle();
    }

    void paint() { cells.canvas().documentScrollView()->viewport()->grab(); }
    bool waiting(qsizetype page) { return cells.page(page).cells().waiting(); }

    CellCanvas cells;
    QList<MVXCell *> pictureCells;
    QList<MVXCell *> emptyCells;
};

} // namespace

// The pages in view and near it have their cells; those further away make
// theirs once the canvas scrolls to them, and answer from the model until
// then.
TEST_F(PagesFarFromViewTest, PagesFarFromViewMakeTheirCellsWhenScrolledTo)
{
    makeCanvas();
    EXPECT_FALSE(waiting(0));
    EXPECT_FALSE(waiting(1));
    for (qsizetype page = 3; page < kPages; ++page)
        EXPECT_TRUE(waiting(page)) << page;
    EXPECT_TRUE(cells.page(0).cells().controllerForCell(pictureCells[0])->view()->scene());

    EXPECT_EQ(cells.canvas().getUsedImageCount(), kPages);
    EXPECT_EQ(cells.page(7).cells().numberOfImageCells(), 1);
    EXPECT_TRUE(waiting(7)) << "counting pictures needs no controllers";

    cells.canvas().pageNavigation().scrollToPage(7);
    paint();
    EXPECT_FALSE(waiting(7));
    EXPECT_FALSE(waiting(8)) << "a page just below the view is ready when it shows";
    EXPECT_TRUE(waiting(4));
    const MVXCellViewController *shown = cells.page(7).cells().controllerForCell(pictureCells[7]);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->view(), nullptr);
    EXPECT_EQ(shown->view()->scene(), cells.canvas().documentScrollView()->scene());
}

// Whatever asks for a waiting page's cells finds them all, selectable,
// printable and in their places: Select All, a lookup, a page preview or a
// print run.
TEST_F(PagesFarFromViewTest, WhateverAsksForAPagesCellsFindsThem)
{
    makeCanvas();
    ASSERT_TRUE(waiting(5));
    MVXCellViewController *empty = cells.canvas().controllerForCell(emptyCells[5]);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(waiting(5));
    EXPECT_EQ(cells.page(5).cells().controllers().size(), 2);
    EXPECT_EQ(empty->cellRect(), QRectF(40, 300, 200, 150));

    ASSERT_TRUE(waiting(9));
    cells.canvas().operations().selectAll();
    EXPECT_EQ(cells.canvas().selection().count(), 2 * kPages);
    EXPECT_TRUE(cells.page(9).cells().controllerForCell(pictureCells[9])->isSelected());
    cells.canvas().operations().deselectAll();
    EXPECT_TRUE(cells.canvas().selection().isEmpty());

    // Printing and previews draw the page with its cells.
    CellCanvas other;
    const QString file = other.model.imageFile(QSize(40, 30));
    for (qsizetype page = 0; page < kPages; ++page)
        other.addCell(QRectF(40, 40, 200, 150), other.model.addImageFromFile(file), 0, page);
    other.resetCanvas();
    other.canvas();
    for (const qsizetype page : {qsizetype(6), qsizetype(8)})
        ASSERT_TRUE(other.page(page).cells().waiting()) << page;
    EXPECT_FALSE(other.page(6).preview().pageThumbnail().isNull());
    EXPECT_FALSE(other.page(6).cells().waiting());
    const std::optional<bool> restore = other.page(8).pageView()->prepareView();
    EXPECT_FALSE(other.page(8).cells().waiting());
    other.page(8).pageView()->restoreView(restore);
}

// A page far from view that gains or loses cells keeps waiting, its views
// unmade, and has its cells as they are once asked, through the change's
// undo and redo too.
TEST_F(PagesFarFromViewTest, APageFarFromViewFollowsItsCellsWithoutMakingThem)
{
    makeCanvas();
    const QGraphicsScene *scene = cells.canvas().documentScrollView()->scene();
    const qsizetype itemsInScene = scene->items().size();
    ASSERT_TRUE(waiting(6));
    MVXCell *added = cells.model.addCell(cells.model.page(6), QRectF(300, 40, 100, 100));
    cells.settle();
    EXPECT_TRUE(waiting(6));
    EXPECT_EQ(scene->items().size(), itemsInScene);
    EXPECT_EQ(cells.page(6).cells().controllers().size(), 3);
    EXPECT_NE(cells.page(6).cells().controllerForCell(added), nullptr);

    ASSERT_TRUE(waiting(7));
    cells.model.inStep([&] { cells.model.page(7)->removeCell(emptyCells[7]); });
    cells.settle();
    EXPECT_TRUE(waiting(7));
    cells.model.undoManager().undo();
    cells.settle();
    EXPECT_TRUE(waiting(7));
    EXPECT_EQ(cells.page(7).cells().controllers().size(), 2);
    EXPECT_NE(cells.page(7).cells().controllerForCell(emptyCells[7]), nullptr);
    // Made, the page follows the redo as a page in view does.
    cells.model.undoManager().redo();
    cells.settle();
    EXPECT_EQ(cells.page(7).cells().controllers().size(), 1);
    EXPECT_EQ(cells.page(7).cells().controllerForCell(emptyCells[7]), nullptr);
}

// On a roll every page has its cells at once: the pages' heights and cut
// guides follow them.
TEST(PagesFarFromViewRollTest, RollPagesHaveTheirCellsAtOnce)
{
    CellCanvas cells;
    cells.model.setPageSize(QSizeF(595.0, qInf()));
    for (qsizetype page = 0; page < kPages; ++page)
        cells.addCell(QRectF(40, 40, 200, 150), nullptr, 0, page);
    cells.resetCanvas();
    for (qsizetype page = 0; page < kPages; ++page) {
        EXPECT_FALSE(cells.page(page).cells().waiting()) << page;
        EXPECT_EQ(cells.page(page).cells().controllers().size(), 1) << page;
    }
}
