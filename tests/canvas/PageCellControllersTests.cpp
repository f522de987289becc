/*
 * Checks how a page keeps its cell controllers, their views and their selection in step with the
 * cells of the model. Edits by the user run between beginGlobalUpdatingCells and
 * endGlobalUpdatingCells: in between only the views change, and the end writes frames, stacking
 * order and picture placement to the model as one undo step. Changes made in the model travel the
 * other way, and the tests call settle before they look at what views and controllers made of
 * them. The last test needs no canvas and checks the search for the nearest rectangle alone.
 */
#include "canvas/MVXPageViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/cells/MVXImageViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UndoManager.h"

#include <QPointer>
#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// A page of cells named by letters, added left to right, back to front.
class NamedCells
{
public:
    // The letters must differ, since a repeated one would replace the earlier cell in the hash.
    // Cells are 55 wide and 60 apart, so they never overlap: the first spans 20 to 75 and the
    // second starts at 80.
    explicit NamedCells(const QString &names)
    {
        for (qsizetype i = 0; i < names.size(); ++i)
            byName.insert(names.at(i), cells.addCell(QRectF(20 + 60 * i, 20, 55, 55)));
    }

    MVXPageViewController &page() { return cells.page(); }
    MVXCellViewController *controller(QChar name) { return cells.controllerFor(byName.value(name)); }

    // Searches the hash by value, which is slow but fine for a handful of cells. A cell that is
    // not in it gives a null character.
    QString name(const MVXCellViewController *controller) const { return byName.key(controller->cell()); }

    QString order()
    {
        QString names;
        for (const MVXCellViewController *controller : page().cells().controllers())
            names += name(controller);
        return names;
    }

    // Walks the child nodes in their own order and looks for the controller that owns each one, so
    // the string shows how the views are stacked, independently of the controller list that
    // order() reads. Child nodes that belong to no cell are skipped.
    QString viewOrder()
    {
        QString names;
        for (const MVXCanvasNode *node : page().clippingView()->childNodes())
            for (const MVXCellViewController *controller : page().cells().controllers())
                if (controller->view() == node)
                    names += name(controller);
        return names;
    }

    // Sets the whole selection: cells whose letters are not in the string are deselected, so an
    // empty string clears it.
    void select(const QString &names)
    {
        for (MVXCellViewController *c : page().cells().controllers())
            c->setSelected(names.contains(name(c)));
    }

    CellCanvas cells;
    QHash<QChar, MVXCell *> byName;
};

} // namespace

TEST(PageCellControllersTest, ZOrderOperationsOfTheSelection)
{
    struct Case
    {
        const char *name;
        const char *start;
        // A and B are the selected cells in each row. To the back from AXBY, A goes first and
        // stays, then B goes below it: BAXY. One step forward from XABY fits B going first, XAYB,
        // and then A, XYAB; with A first the two would only swap twice and end as XABY again.
        void (MVXPageCells::*operation)();
        const char *expected;
    } const cases[] = {
        {"to the front, keeping their order", "AXBY", &MVXPageCells::selectedCellsToForeground, "XYAB"},
        {"to the back, in reversed order", "AXBY", &MVXPageCells::selectedCellsToBackground, "BAXY"},
        {"one step back; the back-most stays at 0", "XABY", &MVXPageCells::selectedCellsMoveStepBack, "ABXY"},
        {"one step forward; the front-most stays last", "XABY", &MVXPageCells::selectedCellsMoveStepForward,
         "XYAB"},
        // Each selected cell takes its turn in the page's order, so at the
        // ends of the stack the selected cells trade places.
        {"to the front when already there", "XYAB", &MVXPageCells::selectedCellsToForeground, "XYAB"},
        {"to the back when already there", "ABXY", &MVXPageCells::selectedCellsToBackground, "BAXY"},
        {"one step back from the back", "ABXY", &MVXPageCells::selectedCellsMoveStepBack, "BAXY"},
        {"one step back, apart", "AXYB", &MVXPageCells::selectedCellsMoveStepBack, "AXBY"},
        {"one step forward from the front", "XYAB", &MVXPageCells::selectedCellsMoveStepForward, "XYBA"},
        {"one step forward, apart", "AXYB", &MVXPageCells::selectedCellsMoveStepForward, "XAYB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a canvas of its own, so no order or selection carries over from the row
        // before.
        NamedCells page{QString::fromLatin1(c.start)};
        ASSERT_EQ(page.order(), QString::fromLatin1(c.start));
        page.select(QStringLiteral("AB"));
        page.cells.canvas().operations().beginGlobalUpdatingCells();
        (page.page().cells().*c.operation)();
        page.cells.canvas().operations().endGlobalUpdatingCells();
        EXPECT_EQ(page.order(), QString::fromLatin1(c.expected));
        // Controllers and views are ordered separately, so a view left at its old place would show
        // up only here.
        EXPECT_EQ(page.viewOrder(), QString::fromLatin1(c.expected));
        // The batch wrote the new z order into the model.
        for (MVXCellViewController *controller : page.page().cells().controllers())
            EXPECT_EQ(controller->cell()->zValue(), page.page().cells().cellZIndex(controller));
    }
}

// A page keeps count of its selected cells instead of asking every cell at
// every event: the count and the cells it gives follow selecting, deleting
// and rebuilding, and a move reaches the selected cells alone.
TEST(PageCellControllersTest, TheSelectedCellsFollowEveryChange)
{
    NamedCells page{QStringLiteral("ABCD")};
    MVXPageCells &cells = page.page().cells();
    // Gives the selected letters in the order of selectedCells and compares the separately kept
    // count with them at each call, so a count that drifts fails at the step that caused it.
    const auto selected = [&] {
        QString names;
        for (const MVXCellViewController *controller : cells.selectedCells())
            names += page.name(controller);
        EXPECT_EQ(cells.numberOfSelectedCells(), names.size());
        return names;
    };
    EXPECT_EQ(selected(), QString());
    page.select(QStringLiteral("AC"));
    EXPECT_EQ(selected(), QStringLiteral("AC"));
    cells.selectAllCells();
    EXPECT_EQ(selected(), QStringLiteral("ABCD"));
    page.controller(u'B')->setSelected(false);
    // D is already selected by selectAllCells. Selecting it again must not count it twice, or the
    // count would be 4 for the three letters ACD.
    page.controller(u'D')->setSelectedWasClicked(true, true);
    EXPECT_EQ(selected(), QStringLiteral("ACD"));

    MVXCell *c = page.byName.value(u'C');
    page.cells.model.inStep([&] { page.cells.model.document()->removeImageCell(c); });
    page.cells.settle();
    EXPECT_EQ(selected(), QStringLiteral("AD"));

    // A and D are still selected here, and the rebuilt controllers must start with none selected
    // and a count of zero.
    cells.refresh();
    EXPECT_EQ(selected(), QString());

    page.select(QStringLiteral("B"));
    // The frames are copied before the move, so they can serve as the old positions afterwards.
    const QRectF b = page.byName.value(u'B')->frame();
    const QRectF d = page.byName.value(u'D')->frame();
    page.cells.canvas().operations().beginGlobalUpdatingCells();
    page.cells.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 30));
    page.cells.canvas().operations().endGlobalUpdatingCells();
    EXPECT_EQ(page.byName.value(u'B')->frame(), b.translated(0, 30));
    EXPECT_EQ(page.byName.value(u'D')->frame(), d);
    // The end of the batch must also end the edit of the cell, not just write its frame.
    EXPECT_FALSE(page.controller(u'B')->isEditing());
}

TEST(PageCellControllersTest, OrderFromTheModelAndIndexOfStrangers)
{
    CellCanvas cells;
    MVXCell *front = cells.addCell(QRectF(10, 10, 60, 60));
    MVXCell *back = cells.addCell(QRectF(100, 10, 60, 60));
    MVXCell *middle = cells.addCell(QRectF(200, 10, 60, 60));
    // The cells were added as front, back, middle but get z values 2, 0 and 1, so a list that kept
    // the order of adding would fail the checks below.
    cells.model.inStep([&] {
        front->setFrameAndRotationAndZ(front->frame(), 0, 2);
        back->setFrameAndRotationAndZ(back->frame(), 0, 0);
        middle->setFrameAndRotationAndZ(middle->frame(), 0, 1);
    });
    cells.page().cells().refresh();
    const QList<MVXCellViewController *> list = cells.page().cells().controllers();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0]->cell(), back);
    EXPECT_EQ(list[1]->cell(), middle);
    EXPECT_EQ(list[2]->cell(), front);

    // A controller of another page: index 0, in front only on a page of one cell.
    MVXCell *other = cells.addCell(QRectF(10, 10, 60, 60), nullptr, 0, 1);
    MVXCellViewController *stranger = cells.controllerFor(other, 1);
    ASSERT_TRUE(stranger);
    // Page 0 has three cells, so its front index is 2 and the 0 given for the stranger falls short
    // of it. Page 1 has just this one cell, where index 0 is the front as well.
    EXPECT_EQ(cells.page(0).cells().cellZIndex(stranger), 0);
    EXPECT_FALSE(cells.page(0).cells().isInFront(stranger));
    EXPECT_TRUE(cells.page(1).cells().isInFront(stranger));
    EXPECT_EQ(cells.page(0).cells().controllerForCell(other), nullptr);
}

TEST(PageCellControllersTest, ACellBothNewAndDeletedKeepsNoController)
{
    CellCanvas cells;
    MVXCell *kept = cells.addCell(QRectF(10, 10, 60, 60));
    MVXCell *cell = cells.addCell(QRectF(100, 10, 60, 60));
    // Hands the change straight to the page without touching the model, with one cell listed under
    // both keys. The deletion has to win whatever the order of the keys, and the other cell must
    // keep its controller and view.
    cells.page().cells().updateContainedCells({{MVXNewCellsKey, QVariant::fromValue(QList<MVXCell *>{cell})},
                                       {MVXDeletedCellsKey, QVariant::fromValue(QList<MVXCell *>{cell})}});
    cells.settle();
    EXPECT_EQ(cells.page().cells().controllerForCell(cell), nullptr);
    ASSERT_EQ(cells.page().cells().controllers().size(), 1);
    EXPECT_EQ(cells.page().cells().controllers().first()->cell(), kept);
    EXPECT_EQ(cells.page().clippingView()->childNodes().size(), 1);
}

TEST(PageCellControllersTest, DeletingACellInTheModelTakesItsControllerAndView)
{
    CellCanvas cells;
    MVXCell *cell = cells.addCell(QRectF(10, 10, 60, 60));
    // Selected before the deletion so that the check after the undo means something: the new
    // controller must not take over the selection of the old one.
    cells.controllerFor(cell)->setSelected(true);
    cells.model.inStep([&] { cells.model.document()->removeImageCell(cell); });
    cells.settle();
    EXPECT_TRUE(cells.page().cells().controllers().isEmpty());
    EXPECT_TRUE(cells.page().clippingView()->childNodes().isEmpty());

    // Undo brings the cell back with a controller of its own.
    cells.model.undoManager().undo();
    cells.settle();
    ASSERT_EQ(cells.page().cells().controllers().size(), 1);
    EXPECT_FALSE(cells.page().cells().controllers().first()->isSelected());
}

// Controllers of cells deleted by the dozen in one event go once the event
// loop deletes them, or with the page if it goes first: none stays, none is
// deleted twice, in whatever order the two come.
TEST(PageCellControllersTest, ControllersOfCellsDeletedByTheDozenGoOnce)
{
    for (const bool pageGoesFirst : {false, true}) {
        SCOPED_TRACE(pageGoesFirst ? "the page goes first" : "the event loop deletes them");
        CellCanvas cells;
        QList<MVXCell *> cellsOnPage;
        // Ten cells to a row, 8 apart and 6 wide, so none overlap: the last one, i = 59, is at
        // (82, 50).
        for (int i = 0; i < 60; ++i)
            cellsOnPage << cells.addCell(QRectF(10 + 8 * (i % 10), 10 + 8 * (i / 10), 6, 6));
        // A QPointer turns null when its object is destroyed, so the list shows which controllers
        // are gone without keeping them alive or touching freed memory.
        QList<QPointer<MVXCellViewController>> controllers;
        for (MVXCell *cell : std::as_const(cellsOnPage))
            controllers << cells.controllerFor(cell);
        const auto deleteCells = [&](qsizetype from, qsizetype count) {
            cells.model.inStep([&] {
                for (MVXCell *cell : cellsOnPage.mid(from, count))
                    cells.model.document()->removeImageCell(cell);
            });
        };
        deleteCells(0, 20);
        cells.settle();
        // Unlike the first 20, these 30 are not settled yet, so their controllers may still await
        // deletion when the page goes.
        deleteCells(20, 30);
        // The list is already short before the event loop has run: 60 - 20 - 30 leaves 10.
        EXPECT_EQ(cells.page().cells().controllers().size(), 10);
        if (pageGoesFirst)
            cells.resetCanvas();
        else
            cells.settle();
        for (qsizetype i = 0; i < 50; ++i)
            EXPECT_TRUE(controllers[i].isNull()) << i;
        // Cell 50 was never deleted, so its controller must outlive the others for as long as the
        // page is there. When the page went first there is nothing to ask.
        if (!pageGoesFirst)
            EXPECT_FALSE(controllers[50].isNull());
    }
}

TEST(PageCellControllersTest, ABatchWritesEveryMovedCellOnceAsOneUndoStep)
{
    CellCanvas cells;
    MVXCell *a = cells.addCell(QRectF(10, 10, 100, 100));
    MVXCell *b = cells.addCell(QRectF(200, 10, 100, 100));
    MVXCell *still = cells.addCell(QRectF(10, 300, 100, 100));
    for (MVXCell *cell : {a, b})
        cells.controllerFor(cell)->setSelected(true);
    platform::UndoManager &undo = cells.model.undoManager();
    // Adding cells must leave nothing to undo. Only then does an empty stack after a single undo,
    // further down, prove that the batch made exactly one step.
    ASSERT_FALSE(undo.canUndo());

    cells.canvas().operations().beginGlobalUpdatingCells();
    cells.page().cells().translateSelectedCellContainerViewsByDelta(QSizeF(15, 25));
    // Only the views moved so far.
    EXPECT_EQ(a->frame(), QRectF(10, 10, 100, 100));
    // The controller reports the frame of its view, 10 + 15 and 10 + 25, while the cell in the
    // model still has the old one.
    EXPECT_EQ(cells.controllerFor(a)->cellFrame(), QRectF(25, 35, 100, 100));
    cells.canvas().operations().endGlobalUpdatingCells();

    EXPECT_EQ(a->frame(), QRectF(25, 35, 100, 100));
    EXPECT_EQ(b->frame(), QRectF(215, 35, 100, 100));
    EXPECT_EQ(still->frame(), QRectF(10, 300, 100, 100));
    ASSERT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("cell manipulation"));

    // Undo takes both back in one step, through the views' refresh: the
    // container views move without reporting an edit.
    QSignalSpy reported(cells.controllerFor(a)->view(), &MVXCanvasNode::frameChanged);
    undo.undo();
    cells.settle();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(a->frame(), QRectF(10, 10, 100, 100));
    EXPECT_EQ(b->frame(), QRectF(200, 10, 100, 100));
    EXPECT_EQ(cells.controllerFor(a)->cellFrame(), QRectF(10, 10, 100, 100));
    EXPECT_EQ(cells.controllerFor(b)->cellFrame(), QRectF(200, 10, 100, 100));
    // A reported frame change would count as an edit by the user and could be written back to the
    // model as a new step, losing the redo that is checked below.
    EXPECT_EQ(reported.count(), 0);

    // A batch that changes nothing makes no step (the redo stays).
    cells.canvas().operations().beginGlobalUpdatingCells();
    cells.canvas().operations().endGlobalUpdatingCells();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_TRUE(undo.canRedo());
}

// Whether a cell may move is taken when its edit begins: a cell showing the
// placeholder picture stays where it is at every event of the batch, and one
// whose picture stopped being the placeholder moves in the next batch.
TEST(PageCellControllersTest, ABatchLeavesACellShowingThePlaceholderWhereItIs)
{
    CellCanvas cells;
    MVXImage *picture = cells.model.addImage(QSize(100, 100));
    // Kept so that the picture can get its real file back between the two batches.
    const QUrl file = picture->URL();
    picture->setURL(MVXImage::placeholderImageURL());
    MVXCell *held = cells.addCell(QRectF(10, 10, 100, 100), picture);
    MVXCell *other = cells.addCell(QRectF(200, 10, 100, 100));
    for (MVXCell *cell : {held, other})
        cells.controllerFor(cell)->setSelected(true);
    // Two moves in one batch, together (20, 30), so that a cell allowed to move by only one of the
    // events would end at a different place.
    const auto moveTwice = [&] {
        cells.canvas().operations().beginGlobalUpdatingCells();
        cells.canvas().operations().moveSelectedCellsByDelta(QSizeF(15, 25));
        cells.canvas().operations().moveSelectedCellsByDelta(QSizeF(5, 5));
        cells.canvas().operations().endGlobalUpdatingCells();
        cells.settle();
    };

    moveTwice();
    EXPECT_EQ(held->frame(), QRectF(10, 10, 100, 100));
    // The view must stay as well; a view that moved alone would show the cell where the model does
    // not have it.
    EXPECT_EQ(cells.controllerFor(held)->cellFrame(), QRectF(10, 10, 100, 100));
    EXPECT_EQ(other->frame(), QRectF(220, 40, 100, 100));

    picture->setURL(file);
    // The new batch asks again whether the cell may move. It now goes from (10, 10) to (30, 40),
    // and the other cell moves on from (220, 40) to (240, 70).
    moveTwice();
    EXPECT_EQ(held->frame(), QRectF(30, 40, 100, 100));
    EXPECT_EQ(other->frame(), QRectF(240, 70, 100, 100));
}

// Escape while an arrow key is held deselects the cells the key moves: the
// release still writes them, and ends their edit, so that they draw soft
// proofed again.
TEST(PageCellControllersTest, CellsDeselectedDuringABatchEndTheirEditWithIt)
{
    CellCanvas cells;
    // Without soft proofing on the document, the drawing would have nothing to switch off during
    // the edit and back on after it.
    cells.model.document()->setIsSoftProof(true);
    MVXCell *a = cells.addCell(QRectF(10, 10, 100, 100), cells.model.addImage(QSize(100, 100)));
    MVXCell *b = cells.addCell(QRectF(200, 10, 100, 100), cells.model.addImage(QSize(100, 100)));
    const auto softProofed = [&](MVXCell *cell) {
        return cells.controllerFor(cell)->imageController()->drawing().isSoftProof();
    };
    for (MVXCell *cell : {a, b})
        cells.controllerFor(cell)->setSelected(true);

    cells.canvas().operations().beginGlobalUpdatingCells();
    cells.canvas().operations().moveSelectedCellsByDelta(QSizeF(15, 25));
    EXPECT_FALSE(softProofed(a)) << "the plain picture while the cell is edited";
    // The selection is empty from here on, so the end of the batch cannot go by it: the cells have
    // to be remembered from when their edit began.
    cells.canvas().operations().deselectAll();
    cells.canvas().operations().endGlobalUpdatingCells();
    cells.settle();

    EXPECT_EQ(a->frame(), QRectF(25, 35, 100, 100));
    EXPECT_EQ(b->frame(), QRectF(215, 35, 100, 100));
    for (MVXCell *cell : {a, b}) {
        // A cell left in its edit would go on drawing the plain picture, so both the edit state
        // and the drawing are checked.
        EXPECT_FALSE(cells.controllerFor(cell)->isEditing());
        EXPECT_TRUE(softProofed(cell));
    }
}

TEST(PageCellControllersTest, ABatchWritesThePicturePlacementWithTheFrameInTheSameStep)
{
    CellCanvas cells;
    // Picture and cell have the same 2:1 shape. The later resize to 300 by 100 breaks that match,
    // so frame and placement both change in the batch.
    MVXCell *cell = cells.addCell(QRectF(10, 10, 200, 100), cells.model.addImage(QSize(2000, 1000)));
    // This reference is used again after the undo, so taking the step back must update the
    // controller in place and not replace it.
    MVXCellViewController &controller = *cells.controllerFor(cell);
    controller.setSelected(true);
    const double fitted = cell->imageContent()->scaleValue();
    platform::UndoManager &undo = cells.model.undoManager();
    // Starts from an empty stack, so that one undo has to empty it again.
    undo.removeAllActions();

    cells.canvas().operations().beginGlobalUpdatingCells();
    controller.picture().setContentScale(fitted * 2);
    cells.canvas().operations().resizeSelectedCells(QSizeF(300, 100));
    // Neither is in the model before the batch ends.
    EXPECT_NEAR(cell->imageContent()->scaleValue(), fitted, 1e-6);
    cells.canvas().operations().endGlobalUpdatingCells();
    cells.settle();

    EXPECT_EQ(cell->frame(), QRectF(10, 10, 300, 100));
    // Asks only for more than 1.5 times the fitted scale: enough to tell that the doubled scale
    // arrived, without fixing the exact value after the resize.
    EXPECT_GT(cell->imageContent()->scaleValue(), fitted * 1.5);
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    cells.settle();
    // One step takes both back, and the views follow.
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(cell->frame(), QRectF(10, 10, 200, 100));
    EXPECT_NEAR(cell->imageContent()->scaleValue(), fitted, 1e-6);
    EXPECT_NEAR(controller.getContentScale(), fitted, 1e-6);
    EXPECT_EQ(controller.cellFrame(), QRectF(10, 10, 200, 100));
}

TEST(MVXPageCellsNearestCell, DistancesRunToTheNearestEdgeLines)
{
    const QList<QRectF> cells{QRectF(0, 0, 100, 50)};
    // The distance goes both in and out: it comes in as the limit a rectangle has to beat and
    // leaves as the distance of the one found. The large start value lets the first rectangle win.
    double distance = 100000.0;
    // The point is 30 below the bottom edge and 50 from the lines of both the left and the right
    // edge. Both parts count although x lies within the rectangle, hence the root of 2500 + 900.
    EXPECT_EQ(MVXPageCells::nearestRectToPoint(cells, QPointF(50, 80), distance), 0);
    EXPECT_NEAR(distance, std::sqrt(50.0 * 50.0 + 30.0 * 30.0), 1e-9); // 58.31, not 30
    // The limit is now the 58.31 left by the call before, which the 0 of a point inside beats.
    EXPECT_EQ(MVXPageCells::nearestRectToPoint(cells, QPointF(50, 20), distance), 0);
    EXPECT_EQ(distance, 0.0) << "inside";

    // None nearer than the distance passed in: no answer, the distance stays.
    distance = 40.0;
    // The rectangle is 58.31 away, beyond the limit of 40. Callers must check for the empty
    // result, since the index 0 is a valid answer.
    EXPECT_EQ(MVXPageCells::nearestRectToPoint(cells, QPointF(50, 80), distance), std::nullopt);
    EXPECT_EQ(distance, 40.0);
    EXPECT_EQ(MVXPageCells::nearestRectToPoint({}, QPointF(50, 80), distance), std::nullopt);

    // Equal distances: the earlier cell wins.
    distance = 100000.0;
    // Both rectangles are 10 away in x and 5 in y, about 11.18, so the second one does not beat
    // the limit set by the first.
    EXPECT_EQ(
        MVXPageCells::nearestRectToPoint({QRectF(0, 0, 10, 10), QRectF(30, 0, 10, 10)}, QPointF(20, 5), distance), 0);
}
