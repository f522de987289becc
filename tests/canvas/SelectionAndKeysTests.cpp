#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellNotifications.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

// Four pages with cells in two rows: (50, 50), (300, 50) and (50, 300), (300, 300).
class FourPages
{
public:
    FourPages()
    {
        for (qsizetype page = 0; page < 4; ++page)
            for (const QPointF &at : {QPointF(50, 50), QPointF(300, 50), QPointF(50, 300), QPointF(300, 300)})
                cells[page] << canvas.addCell(QRectF(at, QSizeF(100, 100)), nullptr, 0, page);
    }

    MVXCellViewController *controller(qsizetype page, qsizetype index)
    {
        return canvas.controllerFor(cells[page].at(index), page);
    }

    // "x" for a selected cell, "." for another, pages apart by "|".
    QString selection()
    {
        QString text;
        for (qsizetype page = 0; page < 4; ++page) {
            if (page)
                text += '|';
            for (qsizetype i = 0; i < 4; ++i)
                text += controller(page, i)->isSelected() ? 'x' : '.';
        }
        return text;
    }

    CellCanvas canvas;
    QList<MVXCell *> cells[4];
};

void send(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// `point` (page points) of `page` on the canvas.
QPointF onCanvas(CellCanvas &canvas, qsizetype page, const QPointF &point)
{
    MVXPageViewController &controller = canvas.page(page);
    return controller.pageView()->mapToItem(canvas.canvas().documentView(),
                                            controller.frameForRectNonIntegral(QRectF(point, QSizeF())).topLeft());
}

} // namespace

TEST(SelectionAndKeysTest, ShiftClickSelectsTheRangeInReadingOrderAcrossPages)
{
    struct Case
    {
        const char *name;
        qsizetype firstPage, firstIndex, secondPage, secondIndex;
        const char *expected;
    } const cases[] = {
        {"forward from the second cell of page 0 to the third of page 2", 0, 1, 2, 2, ".xxx|xxxx|xxx.|...."},
        {"the same range backwards", 2, 2, 0, 1, ".xxx|xxxx|xxx.|...."},
        {"within one page", 1, 3, 1, 1, "....|.xxx|....|...."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FourPages pages;
        pages.controller(c.firstPage, c.firstIndex)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
        pages.controller(c.secondPage, c.secondIndex)->selectWithShiftKeyPressedAndCmdKeyPressed(true, false);
        EXPECT_EQ(pages.selection(), QString::fromLatin1(c.expected));
    }

    // Shift on the only clicked cell has no anchor: nothing more is selected.
    FourPages pages;
    pages.controller(0, 1)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    pages.controller(0, 1)->selectWithShiftKeyPressedAndCmdKeyPressed(true, false);
    EXPECT_EQ(pages.selection(), QStringLiteral(".x..|....|....|...."));
}

TEST(SelectionAndKeysTest, OperationsReachSiblingsScaledByTheirWidths)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(1000, 1000));
    MVXCell *a = canvas.addCell(QRectF(10, 10, 200, 200), image);
    MVXCell *c = canvas.addCell(QRectF(10, 10, 100, 100), image, 0, 1);
    canvas.controllerFor(a)->setSelected(true);
    QList<QObject *> updated;
    QObject owner;
    canvas.services.environment().notificationCenter->addObserver(
        &owner, MVXCellUpdated, nullptr, [&](const platform::Notification &n) { updated << n.object; });

    canvas.canvas().beginGlobalUpdatingCells();
    canvas.canvas().resizeSelectedCellContents(1.2);
    canvas.canvas().endGlobalUpdatingCells();

    EXPECT_NEAR(canvas.controllerFor(a)->getContentScale(), 1.2, 1e-6);
    EXPECT_NEAR(canvas.controllerFor(c, 1)->getContentScale(), 0.6, 1e-6);
    EXPECT_EQ(updated, (QList<QObject *>{canvas.controllerFor(a), canvas.controllerFor(c, 1)}));
    canvas.services.environment().notificationCenter->removeObserver(&owner);
}

TEST(SelectionAndKeysTest, AnImageSelectedOnTwoPagesIsDeletedOnce)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXImage *other = canvas.model.addImage(QSize(100, 100));
    canvas.addCell(QRectF(10, 10, 100, 100), image);
    canvas.addCell(QRectF(10, 10, 100, 100), image, 0, 1);
    canvas.addCell(QRectF(200, 10, 100, 100), other, 0, 1);
    canvas.canvas().selectAll();
    EXPECT_EQ(canvas.canvas().totalNumberOfSelectedCells(), 3);
    EXPECT_EQ(canvas.canvas().imagesToDelete(), (QList<MVXImage *>{image, other}));

    QWidget *view = canvas.canvas().documentScrollView();
    send(view, QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    canvas.settle();
    EXPECT_TRUE(canvas.page(0).getCells().isEmpty());
    EXPECT_TRUE(canvas.page(1).getCells().isEmpty());
    EXPECT_TRUE(canvas.model.undoManager().canUndo());
}

TEST(SelectionAndKeysTest, Keys)
{
    FourPages pages;
    QWidget *view = pages.canvas.canvas().documentScrollView();
    platform::UndoManager &undo = pages.canvas.model.undoManager();

    send(view, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pages.selection(), QStringLiteral("xxxx|xxxx|xxxx|xxxx"));
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(pages.canvas.canvas().totalNumberOfSelectedCells(), 0);
    send(view, QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages.selection(), QStringLiteral("xxxx|....|....|...."));
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);

    // Arrows move the clicked selection; a held key is one bracket, closed by the real release.
    MVXCellViewController *cell = pages.controller(0, 0);
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50)); // not written while held
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 53));
    send(view, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(60, 53));
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 53));
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50));
    EXPECT_FALSE(undo.canUndo());
}

TEST(SelectionAndKeysTest, AMarqueeReplacesThePageSelectionAndItsEndPicksTheNearestSelectedCell)
{
    FourPages pages;
    pages.canvas.page(0).selectCellsWithRect(QRectF(60, 60, 300, 10));
    EXPECT_EQ(pages.selection(), QStringLiteral("xx..|....|....|...."));
    pages.canvas.page(0).selectCellsWithRect(QRectF(320, 320, 5, 5));
    EXPECT_EQ(pages.selection(), QStringLiteral("...x|....|....|....")) << "the rest of the page is deselected";
    pages.canvas.page(0).selectCellsWithRect(QRectF(200, 200, 0, 0));
    EXPECT_EQ(pages.selection(), QStringLiteral("....|....|....|....")) << "a rectangle touching nothing";

    // Selected cells on pages 0 and 2; the marquee ends beside page 0's cell.
    pages.controller(0, 3)->setSelected(true);
    pages.controller(2, 0)->setSelected(true);
    EXPECT_EQ(pages.canvas.canvas().currentCell(), nullptr);
    pages.canvas.canvas().mouseReleasedAfterSelectionAt(onCanvas(pages.canvas, 0, QPointF(420, 250)));
    EXPECT_EQ(pages.canvas.canvas().currentCell(), pages.controller(0, 3));
    pages.canvas.canvas().mouseReleasedAfterSelectionAt(onCanvas(pages.canvas, 2, QPointF(10, 10)));
    EXPECT_EQ(pages.canvas.canvas().currentCell(), pages.controller(2, 0));
}

TEST(SelectionAndKeysTest, RulerMarkersFollowTheClickedCell)
{
    CellCanvas canvas;
    MVXCellViewController *cell = canvas.controllerFor(canvas.addCell(QRectF(100, 100, 200, 100)));
    MVXCellViewController *other = canvas.controllerFor(canvas.addCell(QRectF(100, 400, 200, 100)));
    canvas.canvas().setRulersVisible(true);
    const MVXRulerView &horizontal = *canvas.canvas().documentScrollView()->horizontalRuler();
    const MVXRulerView &vertical = *canvas.canvas().documentScrollView()->verticalRuler();
    other->setSelected(true);
    EXPECT_TRUE(horizontal.markerLocations().isEmpty()) << "a cell selected without a click";

    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    const QList<double> h = horizontal.markerLocations();
    const QList<double> v = vertical.markerLocations();
    ASSERT_EQ(h.size(), 3);
    ASSERT_EQ(v.size(), 3);
    // The cell with its handle margin, 210 by 110 at 100 percent.
    EXPECT_DOUBLE_EQ(h[1] - h[0], 210);
    EXPECT_DOUBLE_EQ(v[1] - v[0], 110);

    cell->setCellRect(QRectF(110, 90, 200, 100));
    EXPECT_DOUBLE_EQ(horizontal.markerLocations()[0], h[0] + 10) << "the markers follow the view";
    EXPECT_DOUBLE_EQ(vertical.markerLocations()[0], v[0] - 10);

    canvas.canvas().setZoomLevel(200);
    EXPECT_DOUBLE_EQ(horizontal.markerLocations()[1] - horizontal.markerLocations()[0], 420) << "and the zoom";

    canvas.canvas().deselectAll();
    EXPECT_TRUE(horizontal.markerLocations().isEmpty());
    EXPECT_TRUE(vertical.markerLocations().isEmpty());
}

TEST(SelectionAndKeysTest, SpacePansTheCanvasWhileHeld)
{
    FourPages pages;
    MVXDocumentScrollView *view = pages.canvas.canvas().documentScrollView();
    pages.canvas.canvas().view()->resize(500, 400);
    pages.canvas.canvas().arrangeDocument();
    QWidget *viewport = view->viewport();
    QScrollBar *h = view->horizontalScrollBar();
    QScrollBar *v = view->verticalScrollBar();
    ASSERT_GT(v->maximum(), 100);
    h->setValue(0);
    v->setValue(50);
    viewport->setCursor(Qt::CrossCursor);

    send(view, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(viewport->cursor().shape(), Qt::OpenHandCursor);
    send(view, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
    sendMouse(viewport, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
    EXPECT_EQ(v->value(), 50) << "moving without the button pans nothing";
    sendMouse(viewport, QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPointF(200, 170), Qt::LeftButton);
    EXPECT_EQ(v->value(), 80) << "dragging up shows what lies below";
    sendMouse(viewport, QEvent::MouseMove, QPointF(300, 100000), Qt::LeftButton);
    EXPECT_EQ(v->value(), 0) << "stops at the top edge";
    EXPECT_EQ(h->value(), 0) << "stops at the left edge";
    sendMouse(viewport, QEvent::MouseMove, QPointF(300, -100000), Qt::LeftButton);
    EXPECT_EQ(v->value(), v->maximum()) << "and at the bottom edge";
    sendMouse(viewport, QEvent::MouseButtonRelease, QPointF(300, -100000), Qt::NoButton);
    EXPECT_EQ(pages.canvas.canvas().totalNumberOfSelectedCells(), 0) << "no marquee while panning";

    send(view, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(viewport->cursor().shape(), Qt::OpenHandCursor) << "an auto-repeat release goes on panning";
    send(view, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);
    const int before = v->value();
    sendMouse(viewport, QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPointF(200, 300), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, QPointF(200, 300), Qt::NoButton);
    EXPECT_EQ(v->value(), before) << "after the release the mouse is the mouse again";
}

TEST(SelectionAndKeysTest, TheCuttingModeIsOneUndoableStep)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    canvas.page(0);
    platform::UndoManager &undo = canvas.model.undoManager();
    const std::optional<qint16> before = canvas.model.document()->autoCutMode();
    canvas.canvas().autocutSelection(2);
    EXPECT_EQ(canvas.model.document()->autoCutMode(), std::optional<qint16>(2));
    EXPECT_EQ(canvas.page(0).autocutMode(), 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Cutting Mode"));
    undo.undo();
    EXPECT_EQ(canvas.model.document()->autoCutMode(), before);
    EXPECT_EQ(canvas.page(0).autocutMode(), before.value_or(4));
}

TEST(SelectionAndKeysTest, FlipsAllCellsAndMenuCommands)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXCellViewController *a = canvas.controllerFor(canvas.addCell(QRectF(10, 10, 100, 100), image));
    MVXCellViewController *b = canvas.controllerFor(canvas.addCell(QRectF(200, 10, 100, 100), image));
    MVXCellViewController *c = canvas.controllerFor(canvas.addCell(QRectF(400, 10, 100, 100)));
    using Command = MVXMainDocumentViewController::MenuCommand;
    EXPECT_FALSE(canvas.canvas().validateMenuCommand(Command::Delete));
    EXPECT_FALSE(canvas.canvas().validateMenuCommand(Command::DuplicateSelectedCells));
    EXPECT_TRUE(canvas.canvas().validateMenuCommand(Command::SelectAll));
    a->setSelected(true);
    EXPECT_TRUE(canvas.canvas().validateMenuCommand(Command::Delete));
    EXPECT_TRUE(canvas.canvas().validateMenuCommand(Command::DuplicateSelectedCells));

    // The same image's other cell follows; another image does not.
    canvas.canvas().flipSelectedCellContentsHorizontally();
    EXPECT_TRUE(a->getContentIsFlippedHorz());
    EXPECT_TRUE(b->getContentIsFlippedHorz());
    EXPECT_FALSE(a->getContentIsFlippedVert());
    canvas.canvas().flipSelectedCellContentsVertically();
    canvas.canvas().flipSelectedCellContentsHorizontally();
    EXPECT_FALSE(b->getContentIsFlippedHorz());
    EXPECT_TRUE(b->getContentIsFlippedVert());

    QList<MVXCellViewController *> reached;
    int updated = 0;
    QObject owner;
    canvas.services.environment().notificationCenter->addObserver(
        &owner, MVXCellUpdated, nullptr, [&](const platform::Notification &) { ++updated; });
    canvas.canvas().performOnAllCells([&](MVXCellViewController &cell, double factor) {
        EXPECT_EQ(factor, 1.0);
        reached << &cell;
    });
    EXPECT_EQ(reached, (QList<MVXCellViewController *>{a, b, c}));
    EXPECT_EQ(updated, 3);
    canvas.services.environment().notificationCenter->removeObserver(&owner);
}

// The menu commands that edit the selected cells change the model as one
// undoable step each.
TEST(SelectionAndKeysTest, MenuCommandsOnTheSelectionAreOneUndoableStepEach)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXCell *first = canvas.addCell(QRectF(10, 10, 100, 100), image);
    MVXCell *second = canvas.addCell(QRectF(200, 10, 100, 100), canvas.model.addImage(QSize(80, 80)));
    MVXCellViewController *a = canvas.controllerFor(first);
    platform::UndoManager &undo = canvas.model.undoManager();
    using Command = MVXMainDocumentViewController::MenuCommand;
    a->setSelected(true);

    canvas.canvas().performMenuCommand(Command::CenterSelectedCells);
    const QRectF centred = first->frame();
    EXPECT_NE(centred.topLeft(), QPointF(10, 10)) << "the model has the centred frame";
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(first->frame(), QRectF(10, 10, 100, 100));

    ASSERT_FALSE(undo.canUndo());
    canvas.canvas().performMenuCommand(Command::FlipHorizontally);
    EXPECT_TRUE(a->getContentIsFlippedHorz());
    EXPECT_TRUE(undo.canUndo()) << "the flip was written to the model";

    canvas.canvas().performMenuCommand(Command::SelectAllOnPage);
    EXPECT_TRUE(canvas.controllerFor(second)->isSelected());
    canvas.canvas().deselectAll();
    canvas.controllerFor(second)->setSelected(true);
    canvas.canvas().performMenuCommand(Command::CellsToBackground);
    EXPECT_EQ(canvas.page(0).getCells().first(), canvas.controllerFor(second)) << "the front-most cell went back";
}

// Keys reach the canvas after the selection changes, whatever had the
// keyboard before.
TEST(SelectionAndKeysTest, TheCanvasTakesTheKeyboardWhenTheSelectionChanges)
{
    CellCanvas canvas;
    MVXCellViewController *cell = canvas.controllerFor(canvas.addCell(QRectF(10, 10, 100, 100)));
    MVXMainDocumentViewController &controller = canvas.canvas();
    QWidget *window = controller.view();
    window->show();
    QWidget *elsewhere = controller.navigationBar()->zoomButton();
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "deselected");
        elsewhere->setFocus();
        ASSERT_EQ(window->focusWidget(), elsewhere);
        cell->setSelectedWasClicked(selected, selected);
        EXPECT_EQ(window->focusWidget(), controller.documentScrollView());
    }
}
