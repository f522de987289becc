/*
 * Tests the tools laid over a selected cell: a rotation dial, a size slider and a row of buttons.
 * Some tests build an overlay of their own around a recorder, so the requests it sends can be
 * compared as text without any cell changing. The others use the overlay that belongs to the
 * canvas, where selecting a cell hands it over and edits reach the real model and its undo
 * history. Layout and deferred work do not run by themselves here, so tests settle the canvas,
 * repaint the viewport or flush the scheduler before they read positions or undo state.
 */
#include "views/overlay/MVXCellManipulationViewController.h"

#include "CellCanvas.h"

#include "canvas/MVXCanvasArrangement.h"
#include "canvas/MVXCanvasZoom.h"
#include "canvas/MVXCellManipulationHost.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellPicture.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "editing/MVXSelectionOperations.h"
#include "editing/MVXWindowActions.h"
#include "scene/MVXScheduler.h"
#include "views/MVXDocumentScrollView.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/overlay/MVXCellManipulationDelegate.h"
#include "views/overlay/MVXImageRotationSlider.h"
#include "views/overlay/MVXOverlayImages.h"
#include "widgets/controls/MVXPPISlider.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineF>
#include <QtMath>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Compares the four numbers one by one with a tiny tolerance, because the rectangles come from
// floating-point arithmetic. The checks are non-fatal, so one run reports each side that is off.
void expectRect(const QRectF &actual, const QRectF &expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

// Records what the overlay asks of the canvas and does to its selection.
class RecordingDelegate final : public MVXCellManipulationDelegate, public MVXSelectionOperations
{
public:
    // Stores the document pointer without taking ownership; the document belongs to the fixture's
    // model.
    explicit RecordingDelegate(MVXDocument *document) : _document(document) {}

    MVXDocument *getDocument() const override { return _document; }
    // Gives the same box for whichever cell is asked about, so an overlay built on this recorder
    // is laid out without regard to the cell's real frame.
    QRectF overlayRectForCell(const MVXCellViewHost &) const override { return QRectF(100, 100, 200, 150); }
    QRectF currentVisibleOverlayRect() const override { return QRectF(0, 0, 800, 600); }
    // The begin and end marks go into the same list as the edits, so a test can check that an edit
    // lies between them and not merely that it happened.
    void beginGlobalUpdatingCells() override { calls << "begin"; }
    void endGlobalUpdatingCells() override { calls << "end"; }
    void deselectAll() override { calls << "deselectAll"; }
    void selectCellsUpToCell(MVXCell *) override { calls << "selectUpTo"; }
    void moveSelectedCellsByDelta(const QSizeF &) override { calls << "moveCells"; }
    void moveSelectedCellContentsByDelta(const QSizeF &) override { calls << "moveContents"; }
    // The angle is written into the entry because tests compare it. It is the target angle, not
    // the turn: a cell at 30 degrees turned right gives "rotateCells 120".
    void rotateSelectedCells(double d) override { calls << QString("rotateCells %1").arg(d); }
    void rotateSelectedCellContents(double d) override { calls << QString("rotateContents %1").arg(d); }
    // Only the name is kept for this call, so a test using the recorder can see that a resize was
    // asked for but not its size.
    void resizeSelectedCellsProportionalPosition(const QSizeF &, bool, qint32) override { calls << "resize"; }
    void resizeSelectedCells(const QSizeF &) override { calls << "resizeCells"; }
    // The factor is recorded as a fraction, so 75 percent appears as "scaleCells 0.75".
    void resizeSelectedCellsAndContentToScale(double s) override { calls << QString("scaleCells %1").arg(s); }
    void resizeSelectedCellContents(double s) override { calls << QString("scaleContents %1").arg(s); }
    void setSelectedCellContentRects(const QRectF &) override { calls << "contentRects"; }
    void resizeSelectedCellsToPredefinedSize(int tag) override { calls << QString("preset %1").arg(tag); }
    void flipSelectedCellContentsHorizontally() override { calls << "flipH"; }
    void flipSelectedCellContentsVertically() override { calls << "flipV"; }
    void setBorderForSelectedCells(const MVXCellBorderSettings &) override { calls << "border"; }

    // Grows until a test clears it; tests clear it just before the action they check, so earlier
    // requests do not end up in the comparison.
    QStringList calls;

private:
    MVXDocument *_document;
};

// GoogleTest builds a new fixture for each test, so cells, selection, layout and undo history do
// not carry over from one test to the next. Within a test they do, which matters for the loops
// over rows.
class CellManipulationTest : public ::testing::Test
{
protected:
    // Adds an image to the model, puts it in a new cell and returns that cell's controller. The
    // rotation is in degrees and belongs to the cell, not to the picture inside it.
    MVXCellViewController &add(const QRectF &frame, const QSize &pixels, double rotation = 0)
    {
        return *cells.controllerFor(cells.addCell(frame, cells.model.addImage(pixels), rotation));
    }
    // A cell of 300 × 200 points with a picture of 3000 × 2000 pixels, in a
    // canvas window on screen (real mouse events reach its widgets).
    MVXCellViewController &cellInAShownWindow()
    {
        MVXCellViewController &cell = add(QRectF(40, 40, 300, 200), QSize(3000, 2000));
        QWidget *window = cells.canvas().view();
        window->resize(900, 700);
        window->show();
        // EXPECT is used here because the fatal ASSERT macros return without a value and so cannot
        // be used in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return cell;
    }
    // A cell of 200 × 150 points on a scroll view of 800 × 600, selected: the
    // overlay takes it as its current cell.
    MVXCellViewController &selectedCellOnAView()
    {
        // The picture has the same 4:3 shape as the cell. The window is not shown here, so callers
        // ask isVisibleTo(view): isVisible() would be false for each tool until the window is on
        // screen.
        MVXCellViewController &cell = add(QRectF(40, 40, 200, 150), QSize(400, 300));
        cells.canvas().documentScrollView()->resize(800, 600);
        cell.setSelectedKeepingExistingSelection(true, false);
        return cell;
    }
    // The recorder is passed twice, once as the delegate and once as the selection operations, so
    // both kinds of request land in one ordered list. Tests declare the recorder before the
    // overlay, which means the overlay is destroyed first and does not outlive it.
    std::unique_ptr<MVXCellManipulationViewController> overlayWith(RecordingDelegate &delegate)
    {
        return std::make_unique<MVXCellManipulationViewController>(
            &delegate, delegate, *cells.services.environment().notificationCenter, cells.services.scheduler,
            cells.services.actions);
    }

    CellCanvas cells;
};

} // namespace

// Placement is a static function of the rectangles passed in, so it can be tested with plain
// numbers and needs neither a canvas nor widgets.
TEST(MVXCellManipulationPlacementTest, ControlsAroundTheCell)
{
    const QSizeF buttons(120, 36);
    const QRectF screen(0, 0, 800, 600);
    struct Case
    {
        const char *name;
        QRectF cell;
        // The part of the view that can be seen. It is a column of its own because one row lowers
        // the bottom edge to 550 to force the controls upwards.
        QRectF visible;
        // In the "roomy" row the cell spans y 100 to 250 and its centre is (200, 175). The dial of
        // 90 is centred there, from 130 to 220. The slider is inset by 10 at the left, right and
        // bottom: x 110, width 180, y 250 - 10 - 20 = 220. The buttons begin 5 below the cell at
        // 255 and are centred at 200 - 60 = 140.
        QRectF dial, slider, buttons;
        // False in the row whose cell starts at x 1000, beyond the visible width of 800.
        // Rectangles are still computed there; only the flag tells that the buttons and the dial
        // are not to be shown.
        bool shown;
    };
    // Near the bottom the buttons must end 15 above the visible edge. With the edge at 550,
    // buttons at 505 would end at 541, so they move up 6 to 499 and the slider moves with them
    // from 470 to 464. In the next row the same shift would put the slider at 514, inside a dial
    // that ends at 520, so both go above the dial instead: the buttons end at 415, 15 before its
    // top at 430.
    const Case cases[] = {
        {"roomy", QRectF(100, 100, 200, 150), screen, QRectF(155, 130, 90, 90), QRectF(110, 220, 180, 20),
         QRectF(140, 255, 120, 36), true},
        {"shrinksTheDial", QRectF(100, 100, 100, 60), screen, QRectF(140, 120, 20, 20), QRectF(110, 140, 80, 20),
         QRectF(90, 165, 120, 36), true},
        {"smallOverlapMovesOnlyTheSlider", QRectF(100, 100, 300, 140), screen, QRectF(205, 125, 90, 90),
         QRectF(110, 215, 280, 20), QRectF(190, 245, 120, 36), true},
        {"outOfSight", QRectF(1000, 1000, 200, 150), screen, QRectF(1055, 1030, 90, 90), QRectF(635, 1120, 180, 20),
         QRectF(665, 1155, 120, 36), false},
        {"nearTheBottomWithRoomBelowTheDial", QRectF(100, 100, 200, 400), QRectF(0, 0, 800, 550),
         QRectF(155, 255, 90, 90), QRectF(110, 464, 180, 20), QRectF(140, 499, 120, 36), true},
        {"nearTheBottomAboveTheDial", QRectF(100, 400, 200, 150), screen, QRectF(155, 430, 90, 90),
         QRectF(110, 344, 180, 20), QRectF(140, 379, 120, 36), true},
        {"rightEdge", QRectF(700, 100, 200, 150), screen, QRectF(755, 130, 90, 90), QRectF(635, 220, 180, 20),
         QRectF(665, 255, 120, 36), true},
        {"leftEdge", QRectF(-100, 100, 200, 150), screen, QRectF(-45, 130, 90, 90), QRectF(-15, 220, 180, 20),
         QRectF(15, 255, 120, 36), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The 20 is the slider's height. Sideways the slider may pass the visible edge by 15 at
        // most: in "rightEdge" it ends at 635 + 180 = 815 for a width of 800, and in "leftEdge" it
        // starts at -15. The buttons stay centred on the slider rather than on the cell, so they
        // begin at 635 + 90 - 60 = 665. The dial does not shift and stays at the cell's centre.
        const auto p = MVXCellManipulationViewController::placeControls(c.cell, c.visible, 20, buttons);
        expectRect(p.dial, c.dial);
        expectRect(p.slider, c.slider);
        expectRect(p.buttons, c.buttons);
        // In "smallOverlapMovesOnlyTheSlider" the slider would start at 240 - 30 = 210 while the
        // dial ends at 215, so it moves down by 5 and the buttons keep their place at 245. In
        // "shrinksTheDial" a cell 60 high leaves room for a dial of only 20, and the slider ends
        // level with the cell's bottom at 160.
        EXPECT_EQ(p.buttonsAndDialShown, c.shown);
    }
}

TEST_F(CellManipulationTest, FillDataResolutionAndPercent)
{
    MVXCellViewController &photo = add(QRectF(20, 20, 300, 200), QSize(3000, 2000));
    RecordingDelegate delegate(cells.model.document());
    auto overlay = overlayWith(delegate);
    overlay->setCurrentCell(&photo);
    EXPECT_EQ(overlay->sizeSlider()->sliderMode(), MVXPPISlider::Resolution);
    EXPECT_DOUBLE_EQ(overlay->sizeSlider()->maxPPI(), 2880.0);
    // There are 72 points to an inch, so resolution is 72 divided by the content scale: a scale of
    // 0.1 reads as 720 PPI. The tolerance of 2 allows for the slider working in whole steps.
    EXPECT_NEAR(overlay->sizeSlider()->currentPPI(), 72.0 / photo.getContentScale(), 2.0);

    // A PDF page shows and sets its scale in percent.
    MVXImage *page = cells.model.addPdfPage(QSizeF(400, 300));
    ASSERT_NE(page, nullptr);
    MVXCellViewController &pdfCell = *cells.controllerFor(cells.addCell(QRectF(20, 300, 200, 150), page));
    // A precondition of the percent checks below: if the cell did not ask for percentages, they
    // would fail for a reason unrelated to the slider.
    ASSERT_TRUE(pdfCell.showSizeAsPercentage());
    overlay->setCurrentCell(&pdfCell);
    EXPECT_EQ(overlay->sizeSlider()->sliderMode(), MVXPPISlider::Percent);
    EXPECT_NEAR(overlay->sizeSlider()->currentPercent(), pdfCell.getContentScale() * 100.0, 0.5);
    // Setting the value directly takes the path of a value change without a mouse gesture. The
    // position comes from the slider's own conversion, so the test does not depend on how
    // percentages are spread along the track.
    overlay->sizeSlider()->setValue(MVXPPISlider::positionForPercent(75));
    // Only the first two entries are compared, so the check says nothing about what follows the
    // scaling.
    EXPECT_EQ(delegate.calls.mid(0, 2), (QStringList{"begin", "scaleCells 0.75"}));
}

// The rotate and flip buttons run the window's commands: Shift turns them
// into their other direction.
TEST_F(CellManipulationTest, RotateAndFlipButtons)
{
    // The starting angle of 30 is not a multiple of 90, so a quarter turn added to it can be told
    // from a jump to the nearest right angle.
    MVXCellViewController &cell = add(QRectF(40, 40, 200, 150), QSize(400, 300), 30);
    cell.setSelected(true);
    RecordingDelegate delegate(cells.model.document());
    auto overlay = overlayWith(delegate);
    overlay->setCurrentCell(&cell);
    const MVXWindowActions &actions = cells.services.actions;

    struct Case
    {
        const char *name;
        Qt::KeyboardModifiers held;
        MVXCommand rotate, flip;
        QString call;
    };
    const Case cases[] = {
        {"plain", Qt::NoModifier, MVXCommand::RotateRight, MVXCommand::FlipHorizontally, "rotateCells 120"},
        {"shift", Qt::ShiftModifier, MVXCommand::RotateLeft, MVXCommand::FlipVertically, "rotateCells -60"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The modifier state must be set before the click, because it decides which command the
        // button holds as its default action.
        overlay->flagsChanged(c.held);
        EXPECT_EQ(overlay->rotateRightButton()->defaultAction(), actions.action(c.rotate));
        EXPECT_EQ(overlay->flipHorizontalButton()->defaultAction(), actions.action(c.flip));
        delegate.calls.clear();
        overlay->rotateRightButton()->click();
        // Right gives 30 + 90 = 120 and left gives 30 - 90 = -60. The second row starts from 30
        // again because the recorder only notes the first rotation and does not turn the cell.
        EXPECT_EQ(delegate.calls, (QStringList{"begin", c.call, "end"}));
    }
    // The last row left Shift held, so this button now flips vertically although its name says
    // horizontal. The flip is checked on the picture itself, not in the recorder's list.
    overlay->flipHorizontalButton()->click();
    EXPECT_TRUE(cell.picture().getContentIsFlippedVert()) << "the selected cell's picture";
    EXPECT_FALSE(cell.picture().getContentIsFlippedHorz());

    // In content mode the picture's rotation is the start.
    overlay->flagsChanged(Qt::NoModifier);
    overlay->setContentMovement();
    // The picture gets an angle different from the cell's, so the result shows which one was used:
    // 10 + 90 = 100, whereas the cell's 30 would have given 120.
    cell.picture().setContentRotation(10);
    delegate.calls.clear();
    overlay->rotateRight();
    EXPECT_EQ(delegate.calls, (QStringList{"begin", "rotateContents 100", "end"}));
}

TEST_F(CellManipulationTest, ModesAndFixedLayouts)
{
    MVXCellViewController &free = add(QRectF(40, 40, 200, 150), QSize(400, 300));
    RecordingDelegate delegate(cells.model.document());
    auto overlay = overlayWith(delegate);
    overlay->setCurrentCell(&free);
    EXPECT_EQ(overlay->buttonContainer(), overlay->freeButtonContainer());
    overlay->setCropMovement();
    // The mode is kept on the cell as well as on the overlay, so switching it on the overlay has
    // to reach the current cell.
    EXPECT_EQ(free.getCellMovementType(), MVXCellMovementCrop);
    EXPECT_TRUE(overlay->cropMovementButton()->isChecked());
    EXPECT_FALSE(overlay->cellMovementButton()->isChecked());
    // The overlay lets go of the first cell before the layout changes beneath it.
    overlay->setCurrentCell(nullptr);

    // A cell of a fixed layout: crop mode becomes cell mode and stays refused.
    cells.model.setLayoutKind("grid");
    cells.settle();
    MVXCellViewController &fixed = add(QRectF(40, 40, 200, 150), QSize(400, 300));
    // Makes sure the new layout really gives cells that cannot be transformed; otherwise the
    // checks below would be testing the free layout again.
    ASSERT_FALSE(fixed.transformable());
    overlay->setCurrentCell(&fixed);
    EXPECT_EQ(overlay->buttonContainer(), overlay->fixedButtonContainer());
    EXPECT_EQ(overlay->movementType(), MVXCellMovementCell);
    EXPECT_EQ(fixed.getCellMovementType(), MVXCellMovementCell);
    overlay->setCropMovement();
    EXPECT_EQ(overlay->movementType(), MVXCellMovementCell);
    EXPECT_TRUE(overlay->sizePopUpButton()->isHidden());

    // The preset pop-up ignores items without a preset.
    delegate.calls.clear();
    // The method takes an item's index in the pop-up, not its preset number, so findData turns the
    // stored number into an index first.
    overlay->changeCellSize(overlay->sizePopUpButton()->findData(-1));
    EXPECT_TRUE(delegate.calls.isEmpty());
    overlay->changeCellSize(overlay->sizePopUpButton()->findData(4));
    EXPECT_EQ(delegate.calls, (QStringList{"begin", "preset 4", "end"}));
}

TEST_F(CellManipulationTest, ClickedCellGetsTheToolsThatHideWhileACellMoves)
{
    MVXCellViewController &cell = selectedCellOnAView();
    // No window is shown in this test, so visibility is asked relative to the scroll view, which
    // tells whether the tools would appear if the view did.
    MVXDocumentScrollView *view = cells.canvas().documentScrollView();
    MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
    ASSERT_EQ(overlay.currentCell(), &cell);
    EXPECT_EQ(overlay.buttonContainer()->parentWidget(), view);
    EXPECT_TRUE(overlay.buttonContainer()->isVisibleTo(view));
    EXPECT_TRUE(overlay.rotationSlider()->isVisibleTo(view));
    // The buttons start 5 points below the cell's box on the scroll view.
    const QRectF box = cells.canvas().cellManipulation()->overlayRectForCell(cell);
    // Widgets sit on whole pixels while the cell's box is computed in doubles, hence the tolerance
    // of 1.
    EXPECT_NEAR(overlay.buttonContainer()->y(), box.bottom() + 5, 1.0);

    // Stands in for the start of a move without sending mouse events. The cell stays selected and
    // current, so ending the move can bring the same tools back.
    cell.gestures().setMoving(true);
    EXPECT_FALSE(overlay.buttonContainer()->isVisibleTo(view));
    EXPECT_FALSE(overlay.sizeSlider()->isVisibleTo(view));
    cell.gestures().setMoving(false);
    EXPECT_TRUE(overlay.buttonContainer()->isVisibleTo(view));
    EXPECT_TRUE(overlay.sizeSlider()->isVisibleTo(view));

    cell.setSelected(false);
    EXPECT_EQ(overlay.currentCell(), nullptr);
    // Deselecting does more than hide the tools: they are also taken out of the scroll view, so
    // code that holds the container must not count on it having a parent.
    EXPECT_EQ(overlay.buttonContainer()->parentWidget(), nullptr);
}

// Zooming moves the cell on the scroll view whether or not the view
// scrolls; the tools follow it.
TEST_F(CellManipulationTest, TheToolsFollowTheCellWhenTheCanvasZooms)
{
    MVXCellViewController &cell = selectedCellOnAView();
    MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
    ASSERT_EQ(overlay.currentCell(), &cell);
    const QRectF before = cells.canvas().cellManipulation()->overlayRectForCell(cell);

    cells.canvas().zoom().zoomOut();
    const QRectF after = cells.canvas().cellManipulation()->overlayRectForCell(cell);
    // The move has to be clearly larger than the tolerance of 1 used next, or buttons that stayed
    // where they were could pass.
    ASSERT_GT(std::abs(after.bottom() - before.bottom()), 5.0) << "the zoom moved the cell on the view";
    EXPECT_NEAR(overlay.buttonContainer()->y(), after.bottom() + 5, 1.0);
}

// A new page size places the page anew: the tools follow the cell to where
// it is shown now.
TEST_F(CellManipulationTest, TheToolsFollowTheCellWhenThePageSizeChanges)
{
    MVXCellViewController &cell = cellInAShownWindow();
    cell.setSelectedKeepingExistingSelection(true, false);
    MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
    ASSERT_EQ(overlay.currentCell(), &cell);
    const QRectF before = cells.canvas().cellManipulation()->overlayRectForCell(cell);
    // A reference to the same widget throughout, so the checks below also show that the container
    // is moved and not replaced by another.
    const QWidget &buttons = *overlay.buttonContainer();
    const QPoint buttonsBefore = buttons.pos();

    cells.model.setPageSize(QSizeF(220, 300));
    // Settling arranges the pages, yet the tools are expected to stay put until the view paints,
    // which the next check pins down.
    cells.settle();
    // The tools follow once the view has painted the new arrangement.
    EXPECT_EQ(buttons.pos(), buttonsBefore);
    // repaint() paints at once instead of queueing a request, and processing events afterwards
    // lets work that the painting has posted run.
    cells.canvas().documentScrollView()->viewport()->repaint();
    QCoreApplication::processEvents();
    const QRectF after = cells.canvas().cellManipulation()->overlayRectForCell(cell);
    const QPointF moved = after.center() - before.center();
    ASSERT_GT(std::abs(moved.x()), 5.0) << "the cell moved on the view";
    EXPECT_NEAR(buttons.y(), after.bottom() + 5, 1.0);
    // The buttons are centred on the cell, so they must shift sideways by as much as its centre
    // does, even though the cell's size may change too.
    EXPECT_NEAR(buttons.x() - buttonsBefore.x(), moved.x(), 1.0);

    // Tools hidden while cells move stay hidden when the pages are placed.
    overlay.hideViews();
    // Arranging and painting again goes through the same steps that moved the tools above, this
    // time with the tools hidden, to show that placing them does not also show them.
    cells.canvas().arrangement().arrangeDocument();
    cells.canvas().documentScrollView()->viewport()->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(buttons.isHidden());
}

namespace {

// Sends the event straight to the widget, so neither keyboard focus nor a shown window is needed.
// The modifiers are passed on exactly as given, which lets a test copy platforms that do or do not
// count the Shift key in its own event.
void sendKey(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(to, &event);
}

// QIcon has no equality operator, so icons are compared by the pixels they draw at one fixed size.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage();
}

} // namespace

TEST_F(CellManipulationTest, ArrowKeysHideTheToolsUntilReleasedAndShiftTurnsTheirImages)
{
    using Tool = MVXOverlayImages::Tool;
    MVXCellViewController &cell = add(QRectF(40, 40, 200, 150), QSize(400, 300));
    MVXDocumentScrollView *view = cells.canvas().documentScrollView();
    view->resize(800, 600);
    MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
    cell.selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    ASSERT_EQ(overlay.currentCell(), &cell);
    const QRectF before = cells.canvas().cellManipulation()->overlayRectForCell(cell);

    sendKey(view, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(overlay.buttonContainer()->isVisibleTo(view));
    EXPECT_FALSE(overlay.rotationSlider()->isVisibleTo(view));
    // A held key arrives as repeated release and press pairs marked as auto-repeat. A release with
    // that mark must not count as letting go, or the tools would flicker while the cell moves.
    sendKey(view, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier, true);
    sendKey(view, QEvent::KeyPress, Qt::Key_Right, Qt::ShiftModifier, true);
    EXPECT_FALSE(overlay.sizeSlider()->isVisibleTo(view)) << "a held key keeps them hidden";
    sendKey(view, QEvent::KeyRelease, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_TRUE(overlay.buttonContainer()->isVisibleTo(view));
    EXPECT_TRUE(overlay.sizeSlider()->isVisibleTo(view));
    const QRectF after = cells.canvas().cellManipulation()->overlayRectForCell(cell);
    // Confirms that the arrow key really moved the cell, so the position check that follows tests
    // a new place and not the old one.
    ASSERT_GT(after.x(), before.x());
    EXPECT_NEAR(overlay.buttonContainer()->y(), after.bottom() + 5, 1.0) << "placed anew";

    // The tool images follow Shift, whether or not the platform counts the key itself.
    struct Case
    {
        const char *name;
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        Tool rotate;
        Tool flip;
    };
    // The rows run in order on one overlay and each starts from the images the row before left.
    // For Shift itself the event type decides: a press without the modifier still turns the
    // images, and a release that still carries it turns them back. For Control the modifier
    // decides, so a held Shift keeps the turned images.
    const Case cases[] = {
        {"shiftDown", QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, Tool::RotateLeft, Tool::FlipVertical},
        {"shiftUp", QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, Tool::RotateRight, Tool::FlipHorizontal},
        {"shiftDownCounted", QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, Tool::RotateLeft,
         Tool::FlipVertical},
        {"controlWhileShiftHeld", QEvent::KeyPress, Qt::Key_Control, Qt::ShiftModifier, Tool::RotateLeft,
         Tool::FlipVertical},
        {"shiftUpUncounted", QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier, Tool::RotateRight,
         Tool::FlipHorizontal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sendKey(view, c.type, c.key, c.modifiers);
        EXPECT_EQ(iconImage(overlay.rotateRightButton()->icon()), iconImage(MVXOverlayImages::toolIcon(c.rotate)));
        EXPECT_EQ(iconImage(overlay.flipHorizontalButton()->icon()), iconImage(MVXOverlayImages::toolIcon(c.flip)));
    }
}

// However the drag ends, and however often deferred work runs between the
// mouse moves (as the application's timers do), one drag is one step.
TEST_F(CellManipulationTest, SliderDragIsOneBatchAndOneUndoStep)
{
    MVXCellViewController &cell = cellInAShownWindow();
    MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
    platform::UndoManager &undo = cells.model.undoManager();
    MVXScheduler &scheduler = cells.services.scheduler;
    struct Row
    {
        const char *name;
        // Receives the slider and the last pointer position, so a row can either release the
        // button there or end the drag without any release.
        std::function<void(MVXPPISlider *slider, const QPoint &at)> end;
    };
    const Row rows[] = {
        {"released",
         [](MVXPPISlider *slider, const QPoint &at) { QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, at); }},
        {"cellDeselectedMidDrag", [&](MVXPPISlider *, const QPoint &) { cells.canvas().operations().deselectAll(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Selecting at the top of each row lets a row start with the tools present, whatever the
        // previous row did to the selection.
        cell.setSelectedKeepingExistingSelection(true, false);
        cells.settle();
        MVXPPISlider *slider = overlay.sizeSlider();
        ASSERT_TRUE(slider->isVisible());
        // Empties the history, so that anything found there after the drag was put there by the
        // drag.
        undo.removeAllActions();
        const QRectF before = cell.cell()->frame();

        // The knob's place depends on the platform style, so the style is asked for it with the
        // slider's current range and value. A press beside the knob would step along the track
        // instead of starting a drag.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->value();
        option.sliderValue = slider->value();
        const QRect handle =
            slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, handle.center());
        EXPECT_TRUE(scheduler.isTracking()) << "deferred work waits while the slider is held";
        for (int step = 1; step <= 5; ++step) {
            QTest::mouseMove(slider, handle.center() + QPoint(4 * step, 0));
            // Runs deferred work between moves on purpose: if it were carried out in the middle of
            // the drag, the drag could be split into several undo steps.
            scheduler.flush();
            QCoreApplication::processEvents();
        }
        // The batch opened by the drag must still be open after five moves and five flushes.
        EXPECT_TRUE(overlay.sentBeginUpdate());
        EXPECT_FALSE(overlay.rotationSlider()->isVisible());
        EXPECT_FALSE(overlay.buttonContainer()->isVisible());
        // The offset of 20 equals the last move, 4 × 5, so the release itself adds no further
        // change.
        row.end(slider, handle.center() + QPoint(20, 0));
        EXPECT_FALSE(scheduler.isTracking());
        scheduler.flush();

        EXPECT_FALSE(overlay.sentBeginUpdate());
        // Guards the undo check below, which would pass without proving anything if the drag had
        // not changed the frame.
        EXPECT_NE(cell.cell()->frame(), before);
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(cell.cell()->frame(), before);
        EXPECT_FALSE(undo.canUndo()) << "the whole drag is one step";
        cells.settle();
    }
    // The last row ended by deselecting the cell, so it has to be selected again before the tools
    // can return.
    cell.setSelectedKeepingExistingSelection(true, false);
    cells.settle();
    EXPECT_TRUE(overlay.rotationSlider()->isVisible()) << "the tools come back";
}

// Whatever gesture works a tool (a drag of the dial's knob, a press held on
// the size slider's track, which steps the knob again and again) and however
// it ends, it is one undo step.
TEST_F(CellManipulationTest, AGestureOnTheDialOrAPressHeldOnTheSlidersTrackIsOneStep)
{
    MVXCellViewController &cell = cellInAShownWindow();
    MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
    platform::UndoManager &undo = cells.model.undoManager();
    MVXScheduler &scheduler = cells.services.scheduler;
    // Collects the values that the dial and the slider can change, for the cell and for its
    // picture, so one comparison serves both tools and shows that undo restores them together.
    const auto state = [&] {
        return QList<double>{cell.cell()->frame().width(), cell.cell()->rotationValue(), cell.getContentRotation(),
                             cell.getContentScale()};
    };
    // Between two steps of a gesture, deferred work gets its chance, as the event loop gives it.
    const auto pass = [&] {
        scheduler.flush();
        QCoreApplication::processEvents();
    };
    struct Row
    {
        const char *name;
        std::function<void()> gesture;
        std::function<void()> end;
    };
    // Shared by the gesture and the end of a row: the gesture leaves the last pointer position
    // here and the release uses it. The lambdas hold it by reference, so it must outlive the rows.
    QPoint pressedAt;
    const auto dialDrag = [&] {
        MVXImageRotationSlider *dial = overlay.rotationSlider();
        dial->grab(); // drawn once: the knob has its place
        const QPointF centre = QRectF(dial->rect()).center();
        // Keeps the pointer at the knob's own distance from the centre, so the drag follows the
        // circle the knob moves on.
        const double radius = QLineF(centre, dial->handleRect().center()).length();
        pressedAt = dial->handleRect().center().toPoint();
        // Control turns off the dial's snapping to right angles, so the small steps of 7 degrees
        // are not pulled back to 0 at the start.
        QTest::mousePress(dial, Qt::LeftButton, Qt::ControlModifier, pressedAt);
        pass();
        for (int step = 1; step <= 10; ++step) {
            const double angle = qDegreesToRadians(7.0 * step);
            // Zero degrees points up and angles grow clockwise. As y grows downwards on a widget,
            // x takes the sine and y the negative cosine. Ten steps end at 70 degrees.
            pressedAt = (centre + radius * QPointF(std::sin(angle), -std::cos(angle))).toPoint();
            QTest::mouseMove(dial, pressedAt);
            pass();
        }
    };
    const auto trackPress = [&] {
        MVXPPISlider *slider = overlay.sizeSlider();
        // Close to the right end of the track, beyond the knob, so the press steps towards larger
        // values and does not grab the knob.
        pressedAt = QPoint(slider->width() - 4, slider->height() / 2);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, pressedAt);
        pass();
        for (int repeat = 0; repeat < 4; ++repeat) {
            // What the slider's repeat timer does while the button stays down.
            slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
            pass();
        }
    };
    const auto deselect = [&] { cells.canvas().operations().deselectAll(); };
    const Row rows[] = {
        {"dial dragged and released", dialDrag,
         [&] { QTest::mouseRelease(overlay.rotationSlider(), Qt::LeftButton, Qt::ControlModifier, pressedAt); }},
        {"dial dragged, cell deselected", dialDrag, deselect},
        {"track held and released", trackPress,
         [&] { QTest::mouseRelease(overlay.sizeSlider(), Qt::LeftButton, Qt::NoModifier, pressedAt); }},
        {"track held, cell deselected", trackPress, deselect},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        cell.setSelectedKeepingExistingSelection(true, false);
        cells.settle();
        ASSERT_TRUE(overlay.rotationSlider()->isVisible());
        undo.removeAllActions();
        const QList<double> before = state();

        row.gesture();
        // Must be checked before the row's end runs, since ending the gesture stops the tracking.
        EXPECT_TRUE(scheduler.isTracking()) << "deferred work waits while the tool is held";
        EXPECT_TRUE(overlay.sentBeginUpdate());
        row.end();
        EXPECT_FALSE(scheduler.isTracking());
        // The held-back work runs only now, after the gesture, and the batch must be closed by the
        // time it is done.
        scheduler.flush();

        EXPECT_FALSE(overlay.sentBeginUpdate());
        EXPECT_NE(state(), before);
        ASSERT_TRUE(undo.canUndo());
        undo.undo();
        EXPECT_EQ(state(), before);
        // A single undo has to empty the history; a second entry would mean that the gesture was
        // split.
        EXPECT_FALSE(undo.canUndo()) << "the whole gesture is one step";
        cells.settle();
    }
}

TEST_F(CellManipulationTest, ADragBesideTheDialsKnobMovesTheCellUnderIt)
{
    MVXCellViewController &cell = cellInAShownWindow();
    cell.selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    MVXImageRotationSlider *dial = cells.canvas().cellManipulation()->overlay().rotationSlider();
    ASSERT_TRUE(dial->isVisible());
    dial->grab(); // drawn once: the knob has its place, away from the centre
    const QPoint centre = dial->rect().center();
    // Makes sure the press below misses the knob, since a press on it would turn the dial instead
    // of reaching the cell.
    ASSERT_FALSE(dial->handleRect().contains(centre));
    const QRectF before = cell.cell()->frame();

    // The press is sent to the dial, not to the canvas, so the cell can only move if the dial
    // passes the events on.
    QTest::mousePress(dial, Qt::LeftButton, Qt::NoModifier, centre);
    for (int step = 1; step <= 5; ++step)
        QTest::mouseMove(dial, centre + QPoint(6 * step, 0));
    QTest::mouseRelease(dial, Qt::LeftButton, Qt::NoModifier, centre + QPoint(30, 0));
    cells.settle();

    EXPECT_EQ(dial->doubleValue(), 0.0) << "the dial did not turn";
    EXPECT_GT(cell.cell()->frame().x(), before.x()) << "the cell under the dial moved";
    // The pointer moves only sideways, 6 × 5 = 30 pixels, so any change in y would mean the drag
    // was passed on with wrong coordinates.
    EXPECT_EQ(cell.cell()->frame().y(), before.y());
}
