/*
 * Drives a canvas of pages and cells with key events, mouse events, clicks and menu actions, then
 * checks the selection, cell frames, zoom, rulers, scrolling and undo steps that follow. Each test
 * builds its own CellCanvas, or a FourPages around one, so no canvas state passes from test to
 * test. Input takes two routes: events sent straight to a widget, which its own handlers see, and
 * QTest::keyClick, which also goes through shortcut matching and so needs an active window. Where
 * a command finishes its work through the event loop, the canvas is settled before the result is
 * read. Undo checks count steps, so they rely on the undo stack being empty when the tested action
 * starts.
 */
#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"
#include "ProcessEventsUntil.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXCanvasRulers.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellGeometry.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXNotificationWrapper.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "layout/kinds/MVXLayout.h"
#include "views/MVXCanvasNavigationBar.h"
#include "views/MVXDocumentScrollView.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"
#include "views/MVXRulerView.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellNotifications.h"
#include "widgets/desktop/MVXCursor.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Four pages with cells in two rows: (50, 50), (300, 50) and (50, 300), (300, 300).
class FourPages
{
public:
    // Adds the cells row by row, so an index on a page is also its place in reading order: 0 top
    // left, 1 top right, 2 bottom left, 3 bottom right. The expected strings in the tests depend
    // on this order.
    FourPages()
    {
        for (qsizetype page = 0; page < 4; ++page)
            for (const QPointF &at : {QPointF(50, 50), QPointF(300, 50), QPointF(50, 300), QPointF(300, 300)})
                cells[page] << canvas.addCell(QRectF(at, QSizeF(100, 100)), nullptr, 0, page);
    }

    // Looks the controller up anew on each call instead of keeping it. `index` must be 0 to 3,
    // since QList::at() does not accept an index out of range.
    MVXCellViewController *controller(qsizetype page, qsizetype index)
    {
        return canvas.controllerFor(cells[page].at(index), page);
    }

    // "x" for a selected cell, "." for another, pages apart by "|".
    QString selection()
    {
        // Only the second cell of page 0 selected gives ".x..|....|....|....". The bar goes in
        // before every page but the first, so the text is always 16 letters and 3 bars long.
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
    // One list for each page, in the order the constructor added the cells. The lists hold plain
    // pointers and delete nothing.
    QList<MVXCell *> cells[4];
};

// Delivers the key synchronously, so its effect can be checked on the next line. A key sent this
// way skips Qt's shortcut matching and lands in the widget's own key handling; QTest::keyClick is
// used where a command's shortcut is meant. `autoRepeat` marks the events of a key that is being
// held down.
void send(QWidget *widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

// `at` is in the coordinates of `widget` and may lie outside it. `buttons` is the state after the
// event, as Qt defines it: the left button for a press, none for its release.
void sendMouse(QWidget *widget, QEvent::Type type, const QPointF &at, Qt::MouseButtons buttons)
{
    // Qt expects a move to name no causing button; what is held during the move is told by
    // `buttons` alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The canvas shown as a window of its own and active, so that the shortcuts
// of its commands work; keys typed go to its scroll view.
QWidget *typingInto(CellCanvas &canvas)
{
    QWidget *window = canvas.canvas().view();
    window->show();
    window->activateWindow();
    // Activation arrives through the event loop, so it is waited for before a key is typed; a
    // window shortcut does not fire in an inactive window.
    processEventsUntil([window] { return window->isActiveWindow(); });
    return canvas.canvas().documentScrollView();
}

// `point` (page points) of `page` on the canvas.
QPointF onCanvas(CellCanvas &canvas, qsizetype page, const QPointF &point)
{
    MVXPageViewController &controller = canvas.page(page);
    // Converts in two steps, page points to the page view and page view to the document view. The
    // rectangle only carries the point: its top left corner is all that is read back, so its size
    // does not matter.
    return controller.pageView()->mapToItem(
        canvas.canvas().documentView(), controller.cells().frameForRectNonIntegral(QRectF(point, QSizeF())).topLeft());
}

} // namespace

// A plain click sets the anchor and a shift-click selects everything between the two in reading
// order, whichever of them comes first. From cell 1 of page 0 to cell 2 of page 2 that is 3 + 4 +
// 3 = 10 cells, with the whole of page 1 in between.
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
        // New pages for each case, so neither a selection nor an anchor is left over from the case
        // before.
        FourPages pages;
        // The two arguments are the shift and the command key, in that order: first a plain click,
        // then one with shift.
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

// A range on one page is ordered by the cells' places on the paper: a cell
// left of the clicked one in the same row, but reaching past its left edge,
// comes after it.
TEST(SelectionAndKeysTest, ARangeOnOnePageComparesCellsInPagePoints)
{
    CellCanvas canvas;
    MVXCellViewController *clicked = canvas.controllerFor(canvas.addCell(QRectF(300, 50, 100, 100)));
    // Spans 230 to 330 and so reaches past 300, the clicked cell's left edge. It counts as coming
    // after the clicked cell and ends the range.
    MVXCellViewController *target = canvas.controllerFor(canvas.addCell(QRectF(230, 50, 100, 100)));
    // Spans 200 to 280 and ends before 300, so it comes before the clicked cell and stays out of
    // the range, although it overlaps the target.
    MVXCellViewController *left = canvas.controllerFor(canvas.addCell(QRectF(200, 50, 80, 100)));
    // Lies further left than the others but 250 points lower, so it comes after the target and out
    // of the range.
    MVXCellViewController *below = canvas.controllerFor(canvas.addCell(QRectF(50, 300, 100, 100)));
    clicked->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    target->selectWithShiftKeyPressedAndCmdKeyPressed(true, false);
    EXPECT_TRUE(clicked->isSelected());
    EXPECT_TRUE(target->isSelected());
    EXPECT_FALSE(left->isSelected()) << "ends left of the clicked cell's corner";
    EXPECT_FALSE(below->isSelected());
}

// Only `a` is selected, yet `c` on the next page shows the same image and follows. The change is
// passed on in proportion to the widths: `c` is 100 wide and `a` 200, a factor of 0.5, so a scale
// of 1.2 on `a` is 0.6 on `c`.
TEST(SelectionAndKeysTest, OperationsReachSiblingsScaledByTheirWidths)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(1000, 1000));
    MVXCell *a = canvas.addCell(QRectF(10, 10, 200, 200), image);
    MVXCell *c = canvas.addCell(QRectF(10, 10, 100, 100), image, 0, 1);
    canvas.controllerFor(a)->setSelected(true);
    // Collects the objects of the notices in the order they arrive. The comparison below therefore
    // fixes the order and the number of notices as well as who sent them.
    QList<QObject *> updated;
    QObject owner;
    canvas.services.environment().notificationCenter->addObserver(
        &owner, MVXCellUpdated, nullptr, [&](const platform::Notification &n) { updated << n.object; });

    // Begin and end must stay paired around the edit. The list is read after the closing call, so
    // the check does not depend on when within the bracket the notices are posted.
    canvas.canvas().operations().beginGlobalUpdatingCells();
    canvas.canvas().operations().resizeSelectedCellContents(1.2);
    canvas.canvas().operations().endGlobalUpdatingCells();

    EXPECT_NEAR(canvas.controllerFor(a)->getContentScale(), 1.2, 1e-6);
    EXPECT_NEAR(canvas.controllerFor(c, 1)->getContentScale(), 0.6, 1e-6);
    EXPECT_EQ(updated, (QList<QObject *>{a, c})) << "the changed cells are told by their model cells";
    // The observer writes to locals of this test, which are destroyed before `canvas` is. It has
    // to be gone by then, or a notice posted during the teardown would write to a dead list.
    canvas.services.environment().notificationCenter->removeObserver(&owner);
}

// A is 100 points wide, B 50; both show the same image and are selected.
TEST(SelectionAndKeysTest, ASelectedSiblingIsReachedOnceWithItsFactor)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(1000, 1000));
    QList<MVXCellViewController *> cells;
    const QList<std::pair<QRectF, MVXImage *>> made{
        {QRectF(10, 10, 100, 100), image}, {QRectF(300, 10, 50, 50), image}, {QRectF(10, 300, 80, 80), nullptr}};
    // The third cell has no image and so no siblings; it shows that such a cell is still reached,
    // with factor 1.
    for (const auto &[frame, picture] : made) {
        cells << canvas.controllerFor(canvas.addCell(frame, picture));
        cells.last()->setSelected(true);
    }
    MVXCellViewController *a = cells[0], *b = cells[1], *alone = cells[2];
    QList<QPair<MVXCellViewController *, double>> reached;
    // Only notes the call and changes no cell, so the second run starts from the same state as the
    // first.
    const auto record = [&](MVXCellViewController &cell, double factor) { reached << qMakePair(&cell, factor); };

    // With siblings on, B is reached through A with 50 / 100 = 0.5. B is selected as well, but its
    // own turn is skipped; otherwise a move would be applied to it twice.
    canvas.canvas().operations().performOnSelectedCellsDoOnPack(record, true);
    EXPECT_EQ(reached, (QList<QPair<MVXCellViewController *, double>>{{a, 1.0}, {b, 0.5}, {alone, 1.0}}))
        << "a move of (10, 0) is 10 for A and 5 for B, and B is not moved again";
    reached.clear();
    canvas.canvas().operations().performOnSelectedCellsDoOnPack(record, false);
    EXPECT_EQ(reached, (QList<QPair<MVXCellViewController *, double>>{{a, 1.0}, {b, 1.0}, {alone, 1.0}}))
        << "without siblings each selected cell as it is";
}

// Deleting works on images while the selection holds cells. Three selected cells show two images
// here, so the list of images to delete must name the shared one once, in the order in which the
// selection first meets them.
TEST(SelectionAndKeysTest, AnImageSelectedOnTwoPagesIsDeletedOnce)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXImage *other = canvas.model.addImage(QSize(100, 100));
    canvas.addCell(QRectF(10, 10, 100, 100), image);
    canvas.addCell(QRectF(10, 10, 100, 100), image, 0, 1);
    canvas.addCell(QRectF(200, 10, 100, 100), other, 0, 1);
    canvas.canvas().operations().selectAll();
    EXPECT_EQ(canvas.canvas().selection().count(), 3);
    EXPECT_EQ(canvas.canvas().operations().imagesToDelete(), (QList<MVXImage *>{image, other}));

    QWidget *view = canvas.canvas().documentScrollView();
    // Attached after Select All, so the count covers the deletion alone: three cells go, but
    // listeners hear of one change.
    QSignalSpy selectionChanges(&canvas.canvas().selection(), &MVXCanvasSelection::changed);
    send(view, QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    canvas.settle();
    EXPECT_TRUE(canvas.page(0).cells().controllers().isEmpty());
    EXPECT_TRUE(canvas.page(1).cells().controllers().isEmpty());
    EXPECT_TRUE(canvas.canvas().selection().isEmpty());
    EXPECT_EQ(selectionChanges.count(), 1) << "the cells leave the selection as one change";
    platform::UndoManager &undo = canvas.model.undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("deleting images"));

    // A late notice naming the deleted images again changes nothing more.
    canvas.services.environment().notificationCenter->post(
        MVXImagesRemovedNotification, canvas.model.document(),
        {{MVXImagesArrayKey, QVariant::fromValue(QList<MVXImage *>{image, other})}});
    // The late notice is worked off before the undo, so that any step it registered would be on
    // the stack and fail the check for a single step.
    canvas.settle();
    undo.undo();
    canvas.settle();
    // This also relies on the set-up leaving nothing on the undo stack; an undoable addCell or
    // addImage would make it fail.
    EXPECT_FALSE(undo.canUndo()) << "one step";
    EXPECT_EQ(canvas.page(0).cells().controllers().size(), 1);
    EXPECT_EQ(canvas.page(1).cells().controllers().size(), 2);
}

// Select All reaches every page, and with shift only one page, here the first. Escape clears the
// selection with or without shift. The second half follows an arrow key from press to release.
TEST(SelectionAndKeysTest, Keys)
{
    FourPages pages;
    QWidget *view = typingInto(pages.canvas);
    platform::UndoManager &undo = pages.canvas.model.undoManager();

    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pages.selection(), QStringLiteral("xxxx|xxxx|xxxx|xxxx"));
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(pages.canvas.canvas().selection().count(), 0);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages.selection(), QStringLiteral("xxxx|....|....|...."));
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);

    // Arrows move the clicked selection; a held key is one bracket, closed by the real release.
    MVXCellViewController *cell = pages.controller(0, 0);
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    // Three presses, one real and two auto-repeated, move the cell by 1 point each: 50 + 3 = 53.
    // The auto-repeat releases in between must not end the move, or each press would write a frame
    // and an undo step of its own.
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, true);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, true);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50)); // not written while held
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 53));
    // Shift makes the step 10 points, so 50 becomes 60. This press and release form a second
    // bracket.
    send(view, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(60, 53));
    // The steps come off in reverse: first the move by 10, then the three held presses together.
    // An empty stack afterwards shows there were exactly two.
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 53));
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50));
    EXPECT_FALSE(undo.canUndo());
}

// The zoom keys are sent straight to the scroll view, while Control-D goes through the shortcut.
// The later parts share one cell, so each of them first brings selection and undo stack into the
// state it needs.
TEST(SelectionAndKeysTest, ZoomDuplicateDeleteAndArrowKeys)
{
    CellCanvas canvas;
    MVXMainDocumentViewController &controller = canvas.canvas();
    QWidget *view = typingInto(canvas);
    platform::UndoManager &undo = canvas.model.undoManager();
    // Keys that are no shortcut of the zoom commands, sent to the canvas itself.
    struct ZoomKey
    {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        int direction; // -1 out, 0 none, 1 in
    } const zoomKeys[] = {
        {"Control and minus", Qt::Key_Minus, Qt::ControlModifier, -1},
        {"minus alone", Qt::Key_Minus, Qt::NoModifier, 0},
        {"Control and plus", Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {"Control and equals, the unshifted plus", Qt::Key_Equal, Qt::ControlModifier, 1},
        {"Control and the keypad's minus", Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, -1},
        {"plus alone", Qt::Key_Plus, Qt::NoModifier, 0},
    };
    for (const ZoomKey &k : zoomKeys) {
        SCOPED_TRACE(k.name);
        // Puts the level back for each key, since the direction is judged against 100.
        controller.zoom().setLevel(100);
        send(view, QEvent::KeyPress, k.key, k.modifiers);
        const int level = controller.zoom().level();
        // Reduces the new level to a sign: below 100 gives -1, above gives 1, unchanged gives 0.
        // The size of a zoom step is left open on purpose by this form of check.
        EXPECT_EQ(level < 100 ? -1 : level > 100 ? 1 : 0, k.direction) << level;
    }
    controller.zoom().setLevel(100);

    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXCellViewController *cell = canvas.controllerFor(canvas.addCell(QRectF(50, 50, 100, 100), image));
    // Empties the stack after the set-up, so that the canUndo() checks below speak only of the
    // keys.
    undo.removeAllActions();

    // Arrows move only a clicked cell.
    cell->setSelected(true);
    send(view, QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 50)) << "selected without a click";
    EXPECT_FALSE(undo.canUndo());
    // Pressing and releasing an arrow that moves nothing must not leave an undo group open, or
    // later edits would be swallowed by it.
    EXPECT_EQ(undo.groupingLevel(), 0);

    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    canvas.settle();
    EXPECT_EQ(canvas.page(0).cells().controllers().size(), 2) << "Control-D duplicates the selection";
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    canvas.settle();
    EXPECT_EQ(canvas.page(0).cells().controllers().size(), 1);

    // With nothing selected both commands must do nothing. A count of 1 would also come from one
    // copy and one deletion, but the copy would have to be made from an empty selection first.
    canvas.canvas().operations().deselectAll();
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    canvas.settle();
    EXPECT_EQ(canvas.page(0).cells().controllers().size(), 1) << "nothing selected: nothing duplicated or deleted";

    // Takes the cell from the page as it is now, after the duplicate and its undo, instead of
    // going on with the earlier pointer.
    canvas.page(0).cells().controllers().first()->setSelected(true);
    send(view, QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    canvas.settle();
    EXPECT_TRUE(canvas.page(0).cells().controllers().isEmpty()) << "Delete with any modifier";
}

// After Select All an arrow moves the cells of every page; its release writes
// them all as one step and ends every cell's edit.
TEST(SelectionAndKeysTest, AnArrowMovesTheCellsOfEveryPageAsOneStep)
{
    FourPages pages;
    QWidget *view = typingInto(pages.canvas);
    platform::UndoManager &undo = pages.canvas.model.undoManager();
    // The click has to come first: arrows move nothing while there is no clicked cell, and Select
    // All is then used to widen the selection around it.
    pages.controller(0, 0)->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Reads the model's frames, not the views, page by page. Cell i of a page stands at 4 * page +
    // i, so lists taken at different times can be compared index by index.
    const auto origins = [&pages] {
        QList<QPointF> list;
        for (qsizetype page = 0; page < 4; ++page)
            for (MVXCell *cell : pages.cells[page])
                list << cell->frame().topLeft();
        return list;
    };
    const QList<QPointF> before = origins();

    // The key stays down over the next check: all 16 controllers are in their edit, including
    // those on pages other than the clicked cell's.
    send(view, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    for (qsizetype page = 0; page < 4; ++page)
        for (qsizetype i = 0; i < 4; ++i)
            EXPECT_TRUE(pages.controller(page, i)->isEditing()) << page << " " << i;
    send(view, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);

    const QList<QPointF> after = origins();
    // Must stop the test on a mismatch, because the loop below indexes both lists with the size of
    // one.
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i], before[i] + QPointF(10, 0)) << i;
    for (qsizetype page = 0; page < 4; ++page)
        for (qsizetype i = 0; i < 4; ++i)
            EXPECT_FALSE(pages.controller(page, i)->isEditing()) << page << " " << i;
    undo.undo();
    EXPECT_EQ(origins(), before);
    EXPECT_FALSE(undo.canUndo());
}

// The release of a held arrow ends its move even when the selection went
// meanwhile: the cells moved so far are written as one step.
TEST(SelectionAndKeysTest, AnArrowMoveEndsOnTheReleaseWhateverHappenedToTheSelection)
{
    FourPages pages;
    // No window is shown here, as the keys are sent directly and none of them needs a shortcut.
    QWidget *view = pages.canvas.canvas().documentScrollView();
    platform::UndoManager &undo = pages.canvas.model.undoManager();
    MVXCellViewController *cell = pages.controller(0, 0);
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // Clears the selection while the arrow is still down. The release can therefore not rely on
    // the selection to find the cells to write; the move by 1 point still has to arrive in the
    // model, 50 to 51.
    send(view, QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 51));
    ASSERT_TRUE(undo.canUndo());

    // The next held arrow is a bracket of its own.
    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    send(view, QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    send(view, QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 52));
    // Takes back only the second press, 52 to 51. Had the first bracket stayed open, both moves
    // would have gone at once.
    undo.undo();
    EXPECT_EQ(cell->cell()->frame().topLeft(), QPointF(50, 51));
}

// Covers two halves of a marquee: the rectangle that decides which cells of a page are selected,
// and the mouse release that picks the current cell from the selected ones.
TEST(SelectionAndKeysTest, AMarqueeReplacesThePageSelectionAndItsEndPicksTheNearestSelectedCell)
{
    FourPages pages;
    // Spans 60 to 360 across and 60 to 70 down, so it crosses the cells at x = 50 and x = 300 of
    // the upper row and misses the lower row, which starts at y = 300. Touching a cell is enough;
    // it need not be enclosed.
    pages.canvas.page(0).cells().selectCellsWithRect(QRectF(60, 60, 300, 10));
    EXPECT_EQ(pages.selection(), QStringLiteral("xx..|....|....|...."));
    pages.canvas.page(0).cells().selectCellsWithRect(QRectF(320, 320, 5, 5));
    EXPECT_EQ(pages.selection(), QStringLiteral("...x|....|....|....")) << "the rest of the page is deselected";
    // An empty rectangle in the gap between the cells, which runs from 150 to 300 both ways.
    pages.canvas.page(0).cells().selectCellsWithRect(QRectF(200, 200, 0, 0));
    EXPECT_EQ(pages.selection(), QStringLiteral("....|....|....|....")) << "a rectangle touching nothing";

    // Selected cells on pages 0 and 2; the marquee ends beside page 0's cell.
    pages.controller(0, 3)->setSelected(true);
    pages.controller(2, 0)->setSelected(true);
    // Selecting through setSelected() makes no cell the current one, so what follows is the work
    // of the release alone.
    EXPECT_EQ(pages.canvas.canvas().currentCell(), nullptr);
    // The point lies 20 points right of and 50 above the selected cell, which covers 300 to 400
    // both ways. It hits no cell, so the choice is made by distance.
    pages.canvas.canvas().mouseReleasedAfterSelectionAt(onCanvas(pages.canvas, 0, QPointF(420, 250)));
    EXPECT_EQ(pages.canvas.canvas().currentCell(), pages.controller(0, 3));
    // Up and left of the cell at (50, 50) on page 2. The current cell moves over to that page
    // although page 0's cell is still selected.
    pages.canvas.canvas().mouseReleasedAfterSelectionAt(onCanvas(pages.canvas, 2, QPointF(10, 10)));
    EXPECT_EQ(pages.canvas.canvas().currentCell(), pages.controller(2, 0));
}

// The markers belong to the clicked cell, not to the selection. They follow changes of the cell's
// view and of the zoom without a new click, and go when the selection is cleared.
TEST(SelectionAndKeysTest, RulerMarkersFollowTheClickedCell)
{
    CellCanvas canvas;
    MVXCellViewController *cell = canvas.controllerFor(canvas.addCell(QRectF(100, 100, 200, 100)));
    MVXCellViewController *other = canvas.controllerFor(canvas.addCell(QRectF(100, 400, 200, 100)));
    canvas.canvas().rulers().setVisible(true);
    const MVXRulerView &horizontal = *canvas.canvas().documentScrollView()->horizontalRuler();
    const MVXRulerView &vertical = *canvas.canvas().documentScrollView()->verticalRuler();
    other->setSelected(true);
    EXPECT_TRUE(horizontal.markerLocations().isEmpty()) << "a cell selected without a click";

    cell->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    // Kept as copies from before the cell moves, so that the later positions can be compared with
    // them.
    const QList<double> h = horizontal.markerLocations();
    const QList<double> v = vertical.markerLocations();
    ASSERT_EQ(h.size(), 3);
    ASSERT_EQ(v.size(), 3);
    // The cell with its handle margin, 210 by 110 at 100 percent.
    EXPECT_DOUBLE_EQ(h[1] - h[0], 210);
    // The cell's 100 points plus 10 for the margin; the width adds up the same way, 200 + 10.
    EXPECT_DOUBLE_EQ(v[1] - v[0], 110);

    // Same size, moved by 10 to the right and 10 up, so the first marker shifts by +10 on the
    // horizontal ruler and by -10 on the vertical one.
    cell->geometry().setCellRect(QRectF(110, 90, 200, 100));
    EXPECT_DOUBLE_EQ(horizontal.markerLocations()[0], h[0] + 10) << "the markers follow the view";
    EXPECT_DOUBLE_EQ(vertical.markerLocations()[0], v[0] - 10);

    // At 200 percent the whole span doubles, margin included: 210 * 2 = 420.
    canvas.canvas().zoom().setLevel(200);
    EXPECT_DOUBLE_EQ(horizontal.markerLocations()[1] - horizontal.markerLocations()[0], 420) << "and the zoom";

    canvas.canvas().operations().deselectAll();
    EXPECT_TRUE(horizontal.markerLocations().isEmpty());
    EXPECT_TRUE(vertical.markerLocations().isEmpty());
}

// While Space is held the mouse drags the paper instead of drawing a marquee. The test follows one
// hold from the press to the real release, with auto-repeat events in between, and then checks
// that the same mouse gestures no longer scroll.
TEST(SelectionAndKeysTest, SpacePansTheCanvasWhileHeld)
{
    FourPages pages;
    MVXDocumentScrollView *view = pages.canvas.canvas().documentScrollView();
    // Small enough that four pages do not fit. The document is arranged again afterwards to bring
    // the scroll range up to date, and the assertion below makes sure there is room to scroll.
    pages.canvas.canvas().view()->resize(500, 400);
    pages.canvas.canvas().arrangement().arrangeDocument();
    QWidget *viewport = view->viewport();
    QScrollBar *h = view->horizontalScrollBar();
    QScrollBar *v = view->verticalScrollBar();
    ASSERT_GT(v->maximum(), 100);
    h->setValue(0);
    v->setValue(50);
    // A cursor that differs from the default, so that the check after the release can tell a
    // restored cursor from one merely reset.
    viewport->setCursor(Qt::CrossCursor);

    send(view, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Cache keys match only when two pixmaps share the same data, so this also needs the hand
    // cursor's pixmap to be shared between calls.
    const QPixmap hand = MVXCursor::mvxHandCursor().pixmap();
    EXPECT_EQ(viewport->cursor().pixmap().cacheKey(), hand.cacheKey());
    // A repeated press must not begin the pan again: if it stored the current cursor once more,
    // the hand would be what is restored at the end.
    send(view, QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, true);
    sendMouse(viewport, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton);
    EXPECT_EQ(v->value(), 50) << "moving without the button pans nothing";
    sendMouse(viewport, QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPointF(200, 170), Qt::LeftButton);
    // The pointer went from 200 to 170, so the bar goes from 50 to 50 + 30 = 80.
    EXPECT_EQ(v->value(), 80) << "dragging up shows what lies below";
    // Far beyond the scroll range on purpose: the bars must stop at their limits rather than wrap
    // or refuse the move.
    sendMouse(viewport, QEvent::MouseMove, QPointF(300, 100000), Qt::LeftButton);
    EXPECT_EQ(v->value(), 0) << "stops at the top edge";
    EXPECT_EQ(h->value(), 0) << "stops at the left edge";
    sendMouse(viewport, QEvent::MouseMove, QPointF(300, -100000), Qt::LeftButton);
    EXPECT_EQ(v->value(), v->maximum()) << "and at the bottom edge";
    sendMouse(viewport, QEvent::MouseButtonRelease, QPointF(300, -100000), Qt::NoButton);
    EXPECT_EQ(pages.canvas.canvas().selection().count(), 0) << "no marquee while panning";

    // Auto-repeat sends releases while the key is still down. Only the one without that flag, sent
    // next, ends the pan.
    send(view, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, true);
    EXPECT_EQ(viewport->cursor().pixmap().cacheKey(), hand.cacheKey()) << "an auto-repeat release goes on panning";
    send(view, QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
    EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);
    const int before = v->value();
    // The same kind of drag as above, 100 points down, now without Space; scrolling up by any
    // amount would change the value.
    sendMouse(viewport, QEvent::MouseButtonPress, QPointF(200, 200), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseMove, QPointF(200, 300), Qt::LeftButton);
    sendMouse(viewport, QEvent::MouseButtonRelease, QPointF(200, 300), Qt::NoButton);
    EXPECT_EQ(v->value(), before) << "after the release the mouse is the mouse again";
}

// Choosing a mode has to reach both the document and the cuts of the page already on the canvas,
// and its undo has to take both back.
TEST(SelectionAndKeysTest, TheCuttingModeIsOneUndoableStep)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(595, qInf()));
    canvas.page(0);
    platform::UndoManager &undo = canvas.model.undoManager();
    // The document may have no mode of its own, so the value before the change is kept as an
    // optional and compared as one.
    const std::optional<qint16> before = canvas.model.document()->autoCutMode();
    canvas.canvas().roll().autocutSelection(2);
    EXPECT_EQ(canvas.model.document()->autoCutMode(), std::optional<qint16>(2));
    EXPECT_EQ(canvas.page(0).cuts().autocutMode(), 2);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Cutting Mode"));
    undo.undo();
    EXPECT_EQ(canvas.model.document()->autoCutMode(), before);
    // Without a mode in the document the page's cuts use 4, hence the fallback.
    EXPECT_EQ(canvas.page(0).cuts().autocutMode(), before.value_or(4));
}

// Three separate points on one canvas: which commands need a selection, that a flip reaches the
// other cells of the same image, and that performOnAllCells visits every cell once.
TEST(SelectionAndKeysTest, FlipsAllCellsAndMenuCommands)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXCellViewController *a = canvas.controllerFor(canvas.addCell(QRectF(10, 10, 100, 100), image));
    MVXCellViewController *b = canvas.controllerFor(canvas.addCell(QRectF(200, 10, 100, 100), image));
    MVXCellViewController *c = canvas.controllerFor(canvas.addCell(QRectF(400, 10, 100, 100)));
    const MVXWindowActions &actions = canvas.services.actions;
    EXPECT_FALSE(actions.action(MVXCommand::DeleteCells)->isEnabled());
    EXPECT_FALSE(actions.action(MVXCommand::DuplicateCells)->isEnabled());
    EXPECT_TRUE(actions.action(MVXCommand::SelectAll)->isEnabled());
    a->setSelected(true);
    EXPECT_TRUE(actions.action(MVXCommand::DeleteCells)->isEnabled());
    EXPECT_TRUE(actions.action(MVXCommand::DuplicateCells)->isEnabled());

    // The same image's other cell follows; another image does not.
    canvas.canvas().operations().flipSelectedCellContentsHorizontally();
    EXPECT_TRUE(a->picture().getContentIsFlippedHorz());
    EXPECT_TRUE(b->picture().getContentIsFlippedHorz());
    EXPECT_FALSE(a->picture().getContentIsFlippedVert());
    // Flipping toggles: the second horizontal flip takes the first one back, while a single
    // vertical flip stays. Doing both shows that the two directions do not affect each other.
    canvas.canvas().operations().flipSelectedCellContentsVertically();
    canvas.canvas().operations().flipSelectedCellContentsHorizontally();
    EXPECT_FALSE(b->picture().getContentIsFlippedHorz());
    EXPECT_TRUE(b->picture().getContentIsFlippedVert());

    QList<MVXCellViewController *> reached;
    int updated = 0;
    QObject owner;
    canvas.services.environment().notificationCenter->addObserver(
        &owner, MVXCellUpdated, nullptr, [&](const platform::Notification &) { ++updated; });
    // Each cell is visited as itself with factor 1, although `a` and `b` share an image. The
    // callback changes nothing, and a notice is still posted for every cell visited, which gives
    // the count of 3.
    canvas.canvas().operations().performOnAllCells([&](MVXCellViewController &cell, double factor) {
        EXPECT_EQ(factor, 1.0);
        reached << &cell;
    });
    EXPECT_EQ(reached, (QList<MVXCellViewController *>{a, b, c}));
    EXPECT_EQ(updated, 3);
    // The observer counts into a local of this test, so it must go before that local does.
    canvas.services.environment().notificationCenter->removeObserver(&owner);
}

// The commands that edit the selected cells change the model as one
// undoable step each.
TEST(SelectionAndKeysTest, MenuCommandsOnTheSelectionAreOneUndoableStepEach)
{
    CellCanvas canvas;
    MVXImage *image = canvas.model.addImage(QSize(100, 100));
    MVXCell *first = canvas.addCell(QRectF(10, 10, 100, 100), image);
    // Has an image of its own, so flips of the first cell do not reach it. Added last, it stands
    // in front of the first.
    MVXCell *second = canvas.addCell(QRectF(200, 10, 100, 100), canvas.model.addImage(QSize(80, 80)));
    MVXCellViewController *a = canvas.controllerFor(first);
    platform::UndoManager &undo = canvas.model.undoManager();
    MVXWindowActions &actions = canvas.services.actions;
    a->setSelected(true);

    actions.action(MVXCommand::CenterOnPage)->trigger();
    const QRectF centred = first->frame();
    EXPECT_NE(centred.topLeft(), QPointF(10, 10)) << "the model has the centred frame";
    EXPECT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(first->frame(), QRectF(10, 10, 100, 100));

    // The undo must have emptied the stack, otherwise the canUndo() check after the flip would
    // pass without the flip registering anything.
    ASSERT_FALSE(undo.canUndo());
    actions.action(MVXCommand::FlipHorizontally)->trigger();
    EXPECT_TRUE(a->picture().getContentIsFlippedHorz());
    EXPECT_TRUE(undo.canUndo()) << "the flip was written to the model";

    actions.action(MVXCommand::SelectAllOnPage)->trigger();
    EXPECT_TRUE(canvas.controllerFor(second)->isSelected());
    // Select All on the page left both cells selected; only the second may be selected when it is
    // sent back.
    canvas.canvas().operations().deselectAll();
    canvas.controllerFor(second)->setSelected(true);
    actions.action(MVXCommand::SendToBack)->trigger();
    // The controllers are listed from back to front, so the cell sent to the back comes first.
    EXPECT_EQ(canvas.page(0).cells().controllers().first(), canvas.controllerFor(second))
        << "the front-most cell went back";
}

// The Arrange commands follow the selection and whether its cells can be
// moved: a layout that places its cells (a grid) keeps them where it put
// them, so centring and restacking reach only cells of a free layout, and
// restacking only a cell not yet at that end of its page's stack.
TEST(SelectionAndKeysTest, ArrangeCommandsFollowTheSelectionAndWhetherItsCellsCanMove)
{
    CellCanvas canvas;
    MVXCell *freeCell = canvas.addCell(QRectF(10, 10, 100, 100), canvas.model.addImage(QSize(100, 100)));
    // Added after freeCell and therefore in front of it on the same page. Both stay inside one
    // stack of two, which makes each of them an end of it.
    MVXCell *freeFrontCell = canvas.addCell(QRectF(300, 10, 100, 100), canvas.model.addImage(QSize(100, 100)));
    // A second section, laid out as a grid, with one cell on its page.
    store::ManagedObjectContext &context = canvas.model.context();
    MVXPage *gridPage = nullptr;
    {
        // Keeps the hand-made section, page and layout off the undo stack. It holds until the end
        // of this block.
        const store::UndoRegistrationBlocker blocker(&context);
        MVXSection *grid = MVXSection::insertInManagedObjectContext(&context);
        gridPage = MVXPage::insertInManagedObjectContext(&context);
        grid->pagesSet().add(gridPage);
        grid->setLayout(*MVXLayout::insertInManagedObjectContextWithValues(&context, {{"kind", "grid"}}));
        canvas.model.document()->sectionsSet().add(grid);
    }
    // The page made by hand is taken in now; it announces its cell, as a layout's rebuild does.
    canvas.canvas().refreshView();
    // The flag sits on a shared instance, so it has to be switched off again after the cell is
    // added; settling then lets the canvas take the cell in.
    MVXNotificationWrapper::instance()->setDelayNotifications(true);
    MVXCell *gridCell = canvas.model.addCell(gridPage, QRectF(10, 10, 100, 100));
    MVXNotificationWrapper::instance()->setDelayNotifications(false);
    canvas.settle();
    MVXCellViewController *free = canvas.controllerFor(freeCell);
    MVXCellViewController *freeFront = canvas.controllerFor(freeFrontCell);
    MVXCellViewController *fixed = canvas.controllerFor(gridCell, 1);
    // Stops here if a controller is missing, since the next lines dereference them. The two checks
    // after it confirm that the layouts really differ in whether their cells can be moved.
    ASSERT_TRUE(free && freeFront && fixed);
    ASSERT_TRUE(free->transformable());
    ASSERT_FALSE(fixed->transformable());

    MVXWindowActions &actions = canvas.services.actions;
    // The order fixes the columns of the strings below: two for selecting, two for duplicating and
    // deleting, two for flipping, one for centring, two for moving forward and two for moving
    // back.
    const MVXCommand commands[] = {MVXCommand::SelectAll,        MVXCommand::SelectAllOnPage,
                                   MVXCommand::DuplicateCells,   MVXCommand::DeleteCells,
                                   MVXCommand::FlipHorizontally, MVXCommand::FlipVertically,
                                   MVXCommand::CenterOnPage,     MVXCommand::BringToFront,
                                   MVXCommand::BringForward,     MVXCommand::SendBackward,
                                   MVXCommand::SendToBack};
    struct Row
    {
        const char *name;
        QList<MVXCellViewController *> selected;
        // One letter per command above: "x" enabled, "." not.
        const char *enabled;
    };
    // A grid cell gets the first six commands and none that move or restack. The back cell of two
    // can only go forward and the front cell only back. Adding the grid cell to a free one changes
    // nothing, as the free cell alone decides the last five columns.
    const Row rows[] = {
        {"nothingSelected", {}, "xx........."},
        {"aGridCell", {fixed}, "xxxxxx....."},
        {"aFreeCellBehindAnother", {free}, "xxxxxxxxx.."},
        {"theFreeCellInFront", {freeFront}, "xxxxxxx..xx"},
        {"freeAndGridCellsOnTwoPages", {free, fixed}, "xxxxxxxxx.."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The call below keeps what is already selected, so the row before has to be cleared away
        // first.
        canvas.canvas().operations().deselectAll();
        for (MVXCellViewController *cell : row.selected)
            cell->setSelectedKeepingExistingSelection(true, true);
        QString enabled;
        for (const MVXCommand command : commands)
            enabled += actions.action(command)->isEnabled() ? 'x' : '.';
        EXPECT_EQ(enabled, QString(row.enabled));
    }

    // The operations refuse a grid's cell themselves, whatever asks them.
    platform::UndoManager &undo = canvas.model.undoManager();
    // The last row's selection, one free and one grid cell, still stands, and the commands below
    // act on it. Each is settled before the next starts.
    undo.removeAllActions();
    for (const MVXCommand command : {MVXCommand::CenterOnPage, MVXCommand::BringToFront, MVXCommand::SendToBack}) {
        actions.trigger(command);
        canvas.settle();
    }
    EXPECT_EQ(gridCell->frame(), QRectF(10, 10, 100, 100));
    EXPECT_EQ(freeCell->frame().size(), QSizeF(100, 100));
    EXPECT_NE(freeCell->frame().topLeft(), QPointF(10, 10)) << "the free cell was centred";
    // Leaves the grid cell alone in the selection and calls the operation directly, past the menu
    // action, which is disabled for it. An edit bracket in which nothing changes must add no undo
    // step.
    canvas.canvas().operations().deselectAll();
    fixed->setSelected(true);
    undo.removeAllActions();
    canvas.canvas().operations().beginGlobalUpdatingCells();
    canvas.canvas().operations().centerSelectedCells();
    canvas.canvas().operations().endGlobalUpdatingCells();
    canvas.settle();
    EXPECT_EQ(gridCell->frame(), QRectF(10, 10, 100, 100));
    EXPECT_FALSE(undo.canUndo()) << "nothing changed";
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
    // Any focusable widget other than the scroll view would do as the earlier owner of the
    // keyboard.
    QWidget *elsewhere = controller.navigationBar()->zoomButton();
    for (const bool selected : {true, false}) {
        SCOPED_TRACE(selected ? "selected" : "deselected");
        elsewhere->setFocus();
        // Without this the check below could pass simply because the focus had never left the
        // scroll view.
        ASSERT_EQ(window->focusWidget(), elsewhere);
        // Runs once to select and once to deselect, since both changes have to bring the focus
        // back. The focus is read from the window itself, so the window need not be active.
        cell->setSelectedWasClicked(selected, selected);
        EXPECT_EQ(window->focusWidget(), controller.documentScrollView());
    }
}

// The view repaints only what changed: cells moved by the arrow keys leave
// nothing behind where they stood, and what the window shows after the move
// is what a full repaint draws.
TEST(CanvasRepaint, MovedCellsLeaveNoTrail)
{
    CellCanvas cells;
    const QList<MVXCell *> moved{cells.addCell(QRectF(40, 40, 200, 150), cells.model.addImage(QSize(400, 300))),
                                 cells.addCell(QRectF(300, 60, 120, 90), cells.model.addImage(QSize(240, 180)))};
    QWidget *window = cells.canvas().view();
    window->resize(900, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Bringing both images to one format without alpha makes the comparison depend on the colours
    // alone.
    constexpr QImage::Format kFormat = QImage::Format_RGB32;
    const auto shownMatchesFullRepaint = [&] {
        cells.settle();
        // Several passes, because handling one event can post further ones, such as paint
        // requests.
        for (int pass = 0; pass < 5; ++pass)
            QCoreApplication::processEvents();
        // What the window's backing store holds, against a repaint of everything.
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(kFormat);
        // Renders the widget afresh, so nothing left over from earlier painting is in it. A trail
        // would be in `shown` only and make the two differ. Two null images would compare equal,
        // hence the check for null.
        const QImage full = window->grab().toImage().convertToFormat(kFormat);
        return !shown.isNull() && shown == full;
    };
    for (MVXCell *cell : moved)
        cells.controllerFor(cell)->setSelectedKeepingExistingSelection(true, false);
    // Establishes that the two ways of grabbing agree before anything moves; without that a
    // mismatch after the move would prove nothing.
    ASSERT_TRUE(shownMatchesFullRepaint()) << "before the move";
    // Three steps add up to (120, 75). Each is smaller than the cells, so old and new places
    // overlap and only strips at the edges are uncovered, which is where a trail would remain.
    for (int step = 0; step < 3; ++step)
        cells.canvas().operations().moveSelectedCellsByDelta(QSizeF(40, 25));
    EXPECT_TRUE(shownMatchesFullRepaint()) << "after the move";
}
