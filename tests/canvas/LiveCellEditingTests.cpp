#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXPageViewController.h"
#include "scene/MVXScheduler.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXPrintInfo.h"
#include "views/MVXCropMarksView.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The cuts of a page, whoever makes them.
QList<qint64> cutsOf(const MVXPageViewController &page)
{
    return page.cuts().manualCuttingPositions() + page.cuts().automaticCuttingPositions();
}

// `count` cells of 100 by 100 side by side on a roll page that shows crop
// marks and the cuts after its last picture; each with a picture of its own
// if asked.
QList<MVXCell *> cellsOnAMarkedRoll(CellCanvas &canvas, int count, bool withPictures = false)
{
    canvas.model.setPageSize(QSizeF(595, qInf()));
    QList<MVXCell *> cells;
    for (int i = 0; i < count; ++i)
        cells << canvas.addCell(QRectF(50 + 150 * i, 50, 100, 100),
                                withPictures ? canvas.model.addImage(QSize(100, 100)) : nullptr);
    canvas.model.inStep([&] {
        canvas.model.document()->printInfo()->setCropMarkModeValue(1);
        canvas.model.document()->printInfo()->setAutoCutModeValue(1);
    });
    canvas.settle();
    return cells;
}

void sendMouseToViewport(MVXDocumentScrollView &view, QEvent::Type type, const QPoint &at)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), QPointF(view.viewport()->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view.viewport(), &event);
}

} // namespace

// While a cell is being moved on a roll, its page view takes the height the
// cell views need at once, without waiting for the model, and the next page
// moves out of the way; the model, once written, agrees.
TEST(LiveCellEditingTest, ARollPageGrowsWithTheClickedCellWhileItMoves)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    MVXCell *cell = canvas.addCell(QRectF(50, 50, 100, 100));
    canvas.addCell(QRectF(50, 50, 100, 100), nullptr, 0, 1);
    MVXMainDocumentViewController &controller = canvas.canvas();
    MVXPageViewController &first = canvas.page(0);
    MVXPageViewController &second = canvas.page(1);
    const double heightBefore = first.pageView()->frame().height();
    const double secondTopBefore = second.pageView()->frame().top();

    canvas.controllerFor(cell)->setSelectedWasClicked(true, true);
    controller.operations().beginGlobalUpdatingCells();
    controller.operations().moveSelectedCellsByDelta(QSizeF(0, 1500));
    EXPECT_EQ(cell->frame().y(), 50) << "the model is written when the move ends";
    const QRectF live = first.pageView()->frame();
    EXPECT_GT(live.height(), heightBefore + 1000);
    EXPECT_GE(first.cells().neededHeightOfCellViews(), 1650.0);
    EXPECT_NEAR(second.pageView()->frame().top() - secondTopBefore, live.height() - heightBefore, 1.0)
        << "the next page moves down as far";

    controller.operations().endGlobalUpdatingCells();
    EXPECT_EQ(cell->frame().y(), 1550);
    controller.arrangement().arrangeDocument();
    EXPECT_EQ(first.pageView()->frame(), live);
}

// A move re-arranges the roll only where it must: every page of the moving
// cells takes its new height at once, also when the clicked cell's own page
// keeps its height, and the pages below move out of the way.
TEST(LiveCellEditingTest, EveryPageOfTheMovingCellsTakesItsHeightWhileTheyMove)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    MVXCell *clicked = canvas.addCell(QRectF(50, 50, 100, 100));
    canvas.addCell(QRectF(300, 800, 100, 100)); // the first page's lowest, not moving
    MVXCell *below = canvas.addCell(QRectF(50, 50, 100, 100), nullptr, 0, 1);
    canvas.addCell(QRectF(50, 50, 100, 100), nullptr, 0, 2);
    MVXMainDocumentViewController &controller = canvas.canvas();
    controller.arrangement().arrangeDocument();
    const QRectF first = canvas.page(0).pageView()->frame();
    const QRectF second = canvas.page(1).pageView()->frame();
    const QRectF third = canvas.page(2).pageView()->frame();

    canvas.controllerFor(clicked)->setSelectedWasClicked(true, true);
    canvas.controllerFor(below, 1)->setSelected(true);
    controller.operations().beginGlobalUpdatingCells();
    controller.operations().moveSelectedCellsByDelta(QSizeF(0, 500));
    EXPECT_EQ(canvas.page(0).pageView()->frame(), first);
    const QRectF grown = canvas.page(1).pageView()->frame();
    EXPECT_GT(grown.height(), second.height() + 400);
    EXPECT_NEAR(canvas.page(2).pageView()->frame().top() - third.top(), grown.height() - second.height(), 1.0);

    // Back up: the pages take their old places again.
    controller.operations().moveSelectedCellsByDelta(QSizeF(0, -500));
    EXPECT_EQ(canvas.page(1).pageView()->frame(), second);
    EXPECT_EQ(canvas.page(2).pageView()->frame(), third);
    controller.operations().endGlobalUpdatingCells();
}

// The crop marks and the cut guides stand where the cells are on screen
// during a move, not where the model had them: one cell, or a row of
// selected cells moved together.
TEST(LiveCellEditingTest, CropMarksAndCutGuidesFollowTheCellViewsDuringAMove)
{
    for (const int selected : {1, 2}) {
        SCOPED_TRACE(selected);
        CellCanvas canvas;
        const QList<MVXCell *> cells = cellsOnAMarkedRoll(canvas, selected);
        MVXPageViewController &page = canvas.page(0);
        const QRectF marksBefore = page.cropMarksView()->cropMarksBoundingRect();
        const QList<qint64> cutsBefore = cutsOf(page);
        ASSERT_FALSE(marksBefore.isEmpty());
        ASSERT_EQ(cutsBefore.size(), 1);

        for (MVXCell *cell : std::as_const(cells))
            canvas.controllerFor(cell)->setSelected(true);
        canvas.canvas().operations().beginGlobalUpdatingCells();
        canvas.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 300));
        EXPECT_TRUE(page.cropMarksView()->isVisible());
        EXPECT_EQ(page.cropMarksView()->cropMarksBoundingRect(), marksBefore.translated(0, 300));
        EXPECT_EQ(cutsOf(page), QList<qint64>{cutsBefore.first() + 300});
        canvas.canvas().operations().endGlobalUpdatingCells();
        EXPECT_EQ(page.cropMarksView()->cropMarksBoundingRect(), marksBefore.translated(0, 300));
        EXPECT_EQ(cutsOf(page), QList<qint64>{cutsBefore.first() + 300});
    }
}

// A palette's edit of many cells has the page's crop marks and cut guides
// follow once, after every cell changed: by then they show the cells as
// writing them shows them.
TEST(LiveCellEditingTest, CropMarksAndCutGuidesFollowAPaletteEditOfTheSelection)
{
    CellCanvas canvas;
    cellsOnAMarkedRoll(canvas, 3);
    MVXPageViewController &page = canvas.page(0);
    const QRectF marksBefore = page.cropMarksView()->cropMarksBoundingRect();
    const QList<qint64> cutsBefore = cutsOf(page);
    ASSERT_EQ(cutsBefore.size(), 1);

    canvas.canvas().operations().selectAll();
    canvas.canvas().operations().beginGlobalUpdatingCells();
    canvas.canvas().operations().resizeSelectedCells(QSizeF(100, 250));
    const QRectF marksDuring = page.cropMarksView()->cropMarksBoundingRect();
    const QList<qint64> cutsDuring = cutsOf(page);
    canvas.canvas().operations().endGlobalUpdatingCells();
    canvas.settle();
    EXPECT_NE(marksDuring, marksBefore);
    EXPECT_NE(cutsDuring, cutsBefore);
    EXPECT_EQ(marksDuring, page.cropMarksView()->cropMarksBoundingRect());
    EXPECT_EQ(cutsDuring, cutsOf(page));
}

// Deleting pictures takes their cells off the page one by one, Duplicate
// puts the copies on it one by one; the crop marks follow once, to what the
// page shows when it is laid out again.
TEST(LiveCellEditingTest, CropMarksFollowTheCellsACommandTakesAwayOrAdds)
{
    const struct
    {
        const char *name;
        void (MVXCellOperations::*command)();
        qsizetype cellsAfter;
    } commands[] = {
        {"Delete", &MVXCellOperations::deleteAllSelectedCells, 2},
        {"Duplicate", &MVXCellOperations::duplicateSelectedCells, 4},
    };
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        CellCanvas canvas;
        const QList<MVXCell *> cells = cellsOnAMarkedRoll(canvas, 3, true);
        const QRectF marksBefore = canvas.page(0).cropMarksView()->cropMarksBoundingRect();

        canvas.controllerFor(cells.last())->setSelected(true);
        (canvas.canvas().operations().*c.command)();
        canvas.settle();
        ASSERT_EQ(canvas.page(0).cells().controllers().size(), c.cellsAfter);
        const QRectF marksAfter = canvas.page(0).cropMarksView()->cropMarksBoundingRect();
        EXPECT_NE(marksAfter, marksBefore);
        canvas.resetCanvas();
        EXPECT_EQ(marksAfter, canvas.page(0).cropMarksView()->cropMarksBoundingRect());
    }
}

// The pages a growing roll page pushes down keep their crop marks and cut
// guides: what they show after the move is what laying them out again
// shows, and, in the page's own coordinates, what they showed before; the
// page that grew shows what laying it out again shows.
TEST(LiveCellEditingTest, PagesPushedDownTheRollKeepTheirCropMarksAndCutGuides)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    MVXCell *moving = canvas.addCell(QRectF(50, 50, 100, 100));
    for (qsizetype page = 1; page < 3; ++page)
        canvas.addCell(QRectF(50 + 40 * page, 80, 100, 100), nullptr, 0, page);
    canvas.model.inStep([&] {
        canvas.model.document()->printInfo()->setCropMarkModeValue(1);
        canvas.model.document()->printInfo()->setAutoCutModeValue(1);
    });
    canvas.settle();
    QList<QRectF> marksBefore;
    QList<QList<qint64>> cutsBefore;
    QList<double> topsBefore;
    for (qsizetype page = 1; page < 3; ++page) {
        marksBefore << canvas.page(page).cropMarksView()->cropMarksBoundingRect();
        cutsBefore << cutsOf(canvas.page(page));
        topsBefore << canvas.page(page).pageView()->frame().top();
        ASSERT_FALSE(marksBefore.constLast().isEmpty());
        ASSERT_FALSE(cutsBefore.constLast().isEmpty());
    }

    canvas.controllerFor(moving)->setSelectedWasClicked(true, true);
    canvas.canvas().operations().beginGlobalUpdatingCells();
    canvas.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 1500));
    canvas.canvas().operations().endGlobalUpdatingCells();
    canvas.settle();
    // The page that grew was laid out with its new size, guides included.
    MVXPageViewController &grown = canvas.page(0);
    const QRectF grownMarks = grown.cropMarksView()->cropMarksBoundingRect();
    const QList<qint64> grownCuts = cutsOf(grown);
    ASSERT_FALSE(grownCuts.isEmpty());
    grown.viewFrameChanged();
    EXPECT_EQ(grown.cropMarksView()->cropMarksBoundingRect(), grownMarks);
    EXPECT_EQ(cutsOf(grown), grownCuts);
    for (qsizetype page = 1; page < 3; ++page) {
        SCOPED_TRACE(page);
        MVXPageViewController &controller = canvas.page(page);
        EXPECT_GT(controller.pageView()->frame().top(), topsBefore.at(page - 1) + 1000);
        EXPECT_EQ(controller.cropMarksView()->cropMarksBoundingRect(), marksBefore.at(page - 1));
        EXPECT_EQ(cutsOf(controller), cutsBefore.at(page - 1));
        controller.viewFrameChanged();
        EXPECT_EQ(controller.cropMarksView()->cropMarksBoundingRect(), marksBefore.at(page - 1));
        EXPECT_EQ(cutsOf(controller), cutsBefore.at(page - 1));
    }
}

// After a batch, the pages it changed (a cell moved on one, another dropped
// from one page onto the next) show the crop marks and cut guides that
// laying them out again shows; a page it left alone keeps its own.
TEST(LiveCellEditingTest, ABatchLaysOutTheGuidesOfThePagesItChanged)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    MVXCell *moving = canvas.addCell(QRectF(50, 50, 100, 100));
    MVXCell *dropped = canvas.addCell(QRectF(50, 80, 100, 100), nullptr, 0, 1);
    canvas.addCell(QRectF(50, 80, 100, 100), nullptr, 0, 2);
    canvas.addCell(QRectF(50, 80, 100, 100), nullptr, 0, 3);
    canvas.model.inStep([&] {
        canvas.model.document()->printInfo()->setCropMarkModeValue(1);
        canvas.model.document()->printInfo()->setAutoCutModeValue(1);
    });
    canvas.settle();
    const QList<qint64> aloneCuts = cutsOf(canvas.page(3));
    const QRectF aloneMarks = canvas.page(3).cropMarksView()->cropMarksBoundingRect();

    canvas.controllerFor(moving)->setSelectedWasClicked(true, true);
    canvas.canvas().operations().beginGlobalUpdatingCells();
    canvas.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 400));
    dropped->setFrameAndRotationAndZ(QRectF(50, 600, 100, 100), 0, 0);
    canvas.model.document()->moveCellsToPage({dropped}, canvas.model.page(2));
    canvas.settle();
    canvas.canvas().operations().endGlobalUpdatingCells();
    canvas.settle();

    ASSERT_EQ(dropped->page(), canvas.model.page(2));
    for (qsizetype page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        MVXPageViewController &controller = canvas.page(page);
        const QRectF marks = controller.cropMarksView()->cropMarksBoundingRect();
        const QList<qint64> cuts = cutsOf(controller);
        controller.viewFrameChanged();
        EXPECT_EQ(controller.cropMarksView()->cropMarksBoundingRect(), marks);
        EXPECT_EQ(cutsOf(controller), cuts);
    }
    EXPECT_EQ(cutsOf(canvas.page(2)).size(), 2) << "a cut between the two groups";
    EXPECT_EQ(cutsOf(canvas.page(3)), aloneCuts);
    EXPECT_EQ(canvas.page(3).cropMarksView()->cropMarksBoundingRect(), aloneMarks);
}

// A roll page that grew as its cell moved down takes its length back when
// the move is undone, and every page lies where a fresh arrangement puts it.
TEST(LiveCellEditingTest, AnUndoneMoveGivesTheRollPageItsLengthBack)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    MVXCell *moving = canvas.addCell(QRectF(50, 50, 100, 100));
    canvas.addCell(QRectF(50, 80, 100, 100), nullptr, 0, 1);
    canvas.settle();
    const QRectF first = canvas.page(0).pageView()->frame();

    canvas.controllerFor(moving)->setSelectedWasClicked(true, true);
    canvas.model.inStep([&] {
        canvas.canvas().operations().beginGlobalUpdatingCells();
        canvas.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 1500));
        canvas.canvas().operations().endGlobalUpdatingCells();
    });
    canvas.settle();
    ASSERT_GT(canvas.page(0).pageView()->frame().height(), first.height() + 1000);

    canvas.model.undoManager().undo();
    canvas.settle();
    const QRectF firstAfterUndo = canvas.page(0).pageView()->frame();
    const QRectF secondAfterUndo = canvas.page(1).pageView()->frame();
    EXPECT_EQ(firstAfterUndo, first);
    canvas.canvas().arrangement().arrangeDocument();
    EXPECT_EQ(firstAfterUndo, canvas.page(0).pageView()->frame());
    EXPECT_EQ(secondAfterUndo, canvas.page(1).pageView()->frame());
}

// A roll page measures its cell views once and again only after one of them
// changed: after each kind of change that reaches the views of a page
// without a move of its cells (the model's, undo, the canvas's own edits,
// cells coming and going, another template), the page needs what its
// cells in the model need, and a move on another page that re-arranges the
// roll places it as a fresh arrangement does.
TEST(LiveCellEditingTest, ARollPageMeasuresItsCellsAgainAfterEachChange)
{
    struct Change
    {
        const char *name;
        // Runs before the page is measured (may be empty).
        std::function<void(CellCanvas &, MVXCell *lowest)> prepare;
        std::function<void(CellCanvas &, MVXCell *lowest)> change;
    };
    const auto select = [](CellCanvas &canvas, MVXCell *cell) {
        canvas.canvas().operations().deselectAll();
        canvas.controllerFor(cell)->setSelectedWasClicked(true, true);
    };
    const Change changes[] = {
        {"turned in the model", {},
         [](CellCanvas &canvas, MVXCell *lowest) {
             canvas.model.inStep([&] { lowest->setFrameAndRotationAndZ(lowest->frame(), 90, lowest->zValue()); });
         }},
        {"turned on the canvas", {},
         [&](CellCanvas &canvas, MVXCell *lowest) {
             select(canvas, lowest);
             canvas.canvas().operations().beginGlobalUpdatingCells();
             canvas.canvas().operations().rotateSelectedCells(90);
             canvas.canvas().operations().endGlobalUpdatingCells();
         }},
        {"a move undone",
         [&](CellCanvas &canvas, MVXCell *lowest) {
             select(canvas, lowest);
             canvas.model.inStep([&] {
                 canvas.canvas().operations().beginGlobalUpdatingCells();
                 canvas.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 300));
                 canvas.canvas().operations().endGlobalUpdatingCells();
             });
             canvas.settle();
         },
         [](CellCanvas &canvas, MVXCell *) { canvas.model.undoManager().undo(); }},
        {"a border in the model", {},
         [](CellCanvas &canvas, MVXCell *lowest) {
             MVXCellBorderSettings border;
             border.initDefault();
             border.setBorderType(1);
             border.setBorderWidths(MVXEdgeInsets{40, 40, 40, 40});
             canvas.model.inStep([&] { lowest->setBorderSettings(border); });
         }},
        {"a lower cell added", {},
         [](CellCanvas &canvas, MVXCell *) { canvas.addCell(QRectF(50, 900, 100, 100)); }},
        {"the lowest cell removed", {},
         [](CellCanvas &canvas, MVXCell *lowest) {
             canvas.model.inStep([&] { canvas.model.document()->removeImageCell(lowest); });
         }},
        {"another template", {},
         [](CellCanvas &canvas, MVXCell *) {
             canvas.model.setLayout({{"kind", "grid"}, {"identifier", "two"}, {"columns", 1}, {"rows", 2}});
         }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        CellCanvas canvas;
        canvas.model.setPageSize(QSizeF(595, qInf()));
        MVXImage *image = canvas.model.addImage(QSize(60, 40));
        canvas.addCell(QRectF(50, 50, 100, 100), image);
        MVXCell *lowest = canvas.addCell(QRectF(50, 400, 300, 100), image);
        canvas.addCell(QRectF(50, 50, 100, 100), image, 0, 1);
        canvas.canvas();
        if (change.prepare)
            change.prepare(canvas, lowest);
        MVXPageViewController &first = canvas.page(0);
        const double before = first.cells().neededHeightOfCellViews();

        change.change(canvas, lowest);
        canvas.settle();
        const double needed = first.page()->neededHeight();
        EXPECT_NE(needed, before) << "the change is one the page's height shows";
        EXPECT_EQ(first.cells().neededHeightOfCellViews(), needed);

        // A cell of the last page grows its page while the first keeps its
        // cells (the template leaves none to move).
        MVXPageViewController &last = canvas.page(canvas.canvas().getPageCount() - 1);
        if (last.cells().controllers().isEmpty())
            continue;
        canvas.canvas().operations().deselectAll();
        last.cells().controllers().constFirst()->setSelectedWasClicked(true, true);
        canvas.canvas().operations().beginGlobalUpdatingCells();
        canvas.canvas().operations().moveSelectedCellsByDelta(QSizeF(0, 1500));
        const QRectF live = first.pageView()->frame();
        canvas.canvas().operations().endGlobalUpdatingCells();
        canvas.canvas().arrangement().arrangeDocument();
        EXPECT_EQ(first.pageView()->frame(), live);
    }
}

// A point offered by a cell of a page snaps to the lines of that page's
// other cells through the page and the canvas.
TEST(LiveCellEditingTest, APointFromACellSnapsToThePagesAlignmentLines)
{
    CellCanvas canvas;
    MVXCell *moving = canvas.addCell(QRectF(50, 50, 100, 100));
    canvas.addCell(QRectF(400, 300, 100, 100));
    MVXPageViewController &page = canvas.page(0);
    MVXCellViewController *cell = canvas.controllerFor(moving);
    canvas.canvas().alignment().cellStartsMovingOnPage(cell, &page);
    // View coordinates: the other cell's left edge is at 72 + 400.
    const QPointF snapped = page.cells().canvas().alignPointFromCell(QPointF(467, 600), cell);
    EXPECT_NEAR(snapped.x(), 472, 1.0);
    EXPECT_EQ(snapped.y(), 600);
    EXPECT_EQ(page.cells().canvas().alignPointFromCell(QPointF(460, 600), cell), QPointF(460, 600))
        << "beyond the snapping distance";
    canvas.canvas().alignment().cellStoppedMoving(cell);
}

// A marquee dragged below the canvas keeps scrolling it, one step per tick
// of the clock, while the pointer stands still outside; each step moves the
// marquee along. Releasing the button ends it.
TEST(LiveCellEditingTest, ADragOutsideTheCanvasScrollsOnWhileThePointerStandsStill)
{
    // The clock outlives the canvas, which still asks it the time as it goes.
    qint64 now = 0;
    CellCanvas canvas;
    for (qsizetype page = 0; page < 3; ++page)
        canvas.model.page(page);
    MVXCell *low = canvas.addCell(QRectF(50, 760, 50, 50));
    canvas.services.scheduler.setClock([&] { return now; });
    MVXMainDocumentViewController &controller = canvas.canvas();
    controller.view()->resize(500, 400);
    controller.view()->show();
    canvas.settle();
    MVXDocumentScrollView &view = *controller.documentScrollView();
    QScrollBar &scroll = *view.verticalScrollBar();
    ASSERT_EQ(scroll.value(), 0);

    sendMouseToViewport(view, QEvent::MouseButtonPress, QPoint(5, 5));
    const QPoint outside(100, view.viewport()->height() + 40);
    sendMouseToViewport(view, QEvent::MouseMove, outside);
    int previous = scroll.value();
    EXPECT_GT(previous, 0) << "the first movement outside scrolls at once";
    EXPECT_TRUE(view.isAutoscrolling());

    int steps = 0;
    while (!canvas.controllerFor(low)->isSelected() && steps < 30) {
        now += qint64(MVXDocumentScrollView::autoscrollInterval * 1000);
        canvas.services.scheduler.runDueWork();
        ++steps;
        ASSERT_GT(scroll.value(), previous) << "step " << steps << " scrolls without any event of the mouse";
        previous = scroll.value();
        EXPECT_NEAR(controller.documentView()->marqueeSelectionBounds().bottom(),
                    view.mapToScene(outside).y(), 1.0)
            << "the marquee follows the pointer over the scrolled canvas";
    }
    EXPECT_TRUE(canvas.controllerFor(low)->isSelected()) << "the marquee reached the cell far down the page";

    // Back inside, the scrolling stops; so it does at the release.
    sendMouseToViewport(view, QEvent::MouseMove, QPoint(100, 100));
    EXPECT_FALSE(view.isAutoscrolling());
    sendMouseToViewport(view, QEvent::MouseMove, outside);
    EXPECT_TRUE(view.isAutoscrolling());
    sendMouseToViewport(view, QEvent::MouseButtonRelease, outside);
    EXPECT_FALSE(view.isAutoscrolling());
    const int released = scroll.value();
    now += 1000;
    canvas.services.scheduler.runDueWork();
    EXPECT_EQ(scroll.value(), released);
}
