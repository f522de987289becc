/*
 * Drives the picture palette the way a user does, by typing, clicking and dragging, and checks the
 * outcome in the logged edits, the model, the cell's controller and the palette's own fields. A
 * test adds its cells, makes the palette, clicks a cell and, where it matters, switches the
 * overlay between cell and picture before editing. Lengths in the fields are inches of 72 points,
 * and a picture's resolution is 72 divided by its scale. An edit is expected as one batch between
 * a begin and an end, and as one undo step.
 */
#include "CellPaletteFixture.h"

#include "canvas/MVXCellManipulationHost.h"
#include "canvas/cells/MVXCellPicture.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXImageContent.h"
#include "views/overlay/MVXCellManipulationViewController.h"
#include "widgets/controls/MVXPPISlider.h"
#include "panels/palettes/MVXImageContentPropertiesViewController.h"
#include "scene/MVXScheduler.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UndoManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The palette on a canvas whose overlay edits the cells (2) or their pictures (1).
struct ImageFixture : PaletteFixture<MVXImageContentPropertiesViewController>
{
    // A cell of 300 × 200 points showing a picture of `pixels`, clicked, the
    // overlay editing its picture only; the palette made.
    MVXCell *clickedPicture(const QSize &pixels)
    {
        MVXCell *cell = cells.addCell(QRectF(20, 20, 300, 200), cells.model.addImage(pixels));
        // The palette has to exist before the click, so that the click is a change of selection it
        // can follow.
        palette();
        click(cell);
        // Comes last because it also empties the call log; a test then sees only the calls of its
        // own edits.
        moveOnly(MVXCellMovementContent);
        return cell;
    }
    // Switches what the overlay edits. Anything other than MVXCellMovementContent counts as moving
    // the whole cell.
    void moveOnly(qint32 movement)
    {
        MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
        if (movement == MVXCellMovementContent)
            overlay.setContentMovement();
        else
            overlay.setCellMovement();
        // Forgets what the clicks and the switch have logged, so that later comparisons with a
        // whole list of calls hold.
        calls().clear();
    }
};

// Where the slider's knob is now.
QPoint knobCentre(const MVXPPISlider &slider)
{
    // Filled by hand from the slider's public values, since the style needs a complete option to
    // place the handle. The result is in the slider's own coordinates, as the mouse functions of
    // QTest expect.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.value();
    option.sliderValue = slider.value();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
}

// Numbers equal up to the model's single precision.
::testing::AssertionResult nearlyEqual(const QList<double> &actual, const QList<double> &expected)
{
    // Compared first, so that the loop never reads past the end of the shorter list.
    bool same = actual.size() == expected.size();
    // The tolerance is relative above 1 and absolute below it: 288 may be off by 0.0288, while 0
    // may still be off by 0.0001. A NaN fails the comparison and so counts as different.
    for (qsizetype i = 0; same && i < actual.size(); ++i)
        same = std::abs(actual[i] - expected[i]) <= 1e-4 * std::max(1.0, std::abs(expected[i]));
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << ::testing::PrintToString(actual) << " is not "
                                         << ::testing::PrintToString(expected);
}

// Spreads a rectangle into a list, so that nearlyEqual can compare it side by side with its
// tolerance.
QList<double> sides(const QRectF &rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

TEST(MVXImageContentPropertiesViewControllerTest, TheResolutionEndsWhereMoreWouldBeUseless)
{
    const struct
    {
        const char *name;
        QSize pixels;
        qint32 movement;
        // The highest resolution the slider offers. In the first row 3000 pixels span 300 points,
        // a scale of 0.1, and 72 / 0.1 gives 720. With the cell moved as a whole the same picture
        // may go to four times that. The small picture stands at 144 ppi (600 pixels on 300
        // points), yet its slider still reaches 410.
        double maximum;
    } cases[] = {
        {"picture spans the cell", QSize(3000, 2000), MVXCellMovementContent, 720},
        {"cell moved as a whole", QSize(3000, 2000), MVXCellMovementCell, 2880},
        {"small picture", QSize(600, 400), MVXCellMovementContent, 410},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so that neither selection nor overlay state carries over.
        ImageFixture f;
        MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(c.pixels));
        MVXImageContentPropertiesViewController &palette = f.palette();
        f.click(cell);
        // Set after the click, because the end of the slider depends on what the overlay edits:
        // the first two rows differ in nothing else.
        f.moveOnly(c.movement);
        EXPECT_EQ(palette.imgPPIUnits()->text(), QStringLiteral("ppi"));
        EXPECT_DOUBLE_EQ(palette.imgPPISlider()->maxPPI(), c.maximum);
    }

    ImageFixture f;
    MVXCell *cell = f.clickedPicture(QSize(3000, 2000));
    MVXCellViewController &controller = *f.cells.controllerFor(cell);
    MVXImageContentPropertiesViewController &palette = f.palette();
    // 300 ppi is a scale of 72 / 300 = 0.24, the figure in the logged call.
    CellPaletteFixture::type(palette.imgPPIEdit(), QStringLiteral("300"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCellContents 0.24 0", "end"}));
    // 1000 ppi would be a scale of 0.072, at which the picture no longer spans its cell. The value
    // is held at 720, a scale of 0.1.
    CellPaletteFixture::type(palette.imgPPIEdit(), QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(palette.contentPPI(), 720) << "above the end: the end";
    EXPECT_NEAR(controller.getContentScale(), 0.1, 1e-6);
    EXPECT_EQ(f.cells.model.undoManager().undoActionName(), QStringLiteral("Change Picture Size"));

    // No size at all is no scale: nothing is sent.
    f.calls().clear();
    // Zero would mean dividing 72 by nothing and a negative value a negative scale. Both entries
    // are dropped and the field returns to the resolution in force.
    for (const char *typed : {"0", "-5"}) {
        CellPaletteFixture::type(palette.imgPPIEdit(), QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(palette.imgPPIEdit()->value(), 720) << typed;
    }
    EXPECT_TRUE(f.calls().isEmpty());
    // The scale from the last valid entry is still there, so the refusal reaches the canvas as
    // well as the field.
    EXPECT_NEAR(controller.getContentScale(), 0.1, 1e-6);
}

TEST(MVXImageContentPropertiesViewControllerTest, APdfPageIsSizedInPercent)
{
    ImageFixture f;
    // A page has a size in points and no pixels to count, which is why the palette turns from ppi
    // to percent.
    MVXImage *page = f.cells.model.addPdfPage(QSizeF(400, 300));
    ASSERT_NE(page, nullptr);
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 200, 150), page);
    MVXCellViewController &controller = *f.cells.controllerFor(cell);
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    f.moveOnly(MVXCellMovementContent);
    EXPECT_EQ(palette.imgPPIUnits()->text(), QStringLiteral("%"));
    EXPECT_EQ(palette.imgPPISlider()->sliderMode(), MVXPPISlider::Percent);

    // In percent the scale grows with the number typed: 150 / 100 = 1.5. In ppi it shrinks, as 72
    // is divided by the number.
    CellPaletteFixture::type(palette.imgPPIEdit(), QStringLiteral("150"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCellContents 1.5 0", "end"}));
    EXPECT_NEAR(controller.getContentScale(), 1.5, 1e-6);
    EXPECT_NEAR(palette.imgPPISlider()->currentPercent(), 150, 0.5);

    // The stepper stops at 200 percent.
    QDoubleSpinBox &field = *palette.imgPPIEdit();
    // Typed right at the limit, so that a single step up would already pass it.
    CellPaletteFixture::type(&field, QStringLiteral("200"));
    field.stepBy(1);
    EXPECT_DOUBLE_EQ(palette.contentPPI(), 200);
    // 200 percent is a scale of 2.0; the step changed neither the field nor the picture.
    EXPECT_NEAR(controller.getContentScale(), 2.0, 1e-6);
}

TEST(MVXImageContentPropertiesViewControllerTest, ATypedPlaceMovesOrSizesThePicturesKeepingItsProportions)
{
    ImageFixture f;
    // 400 × 200 pixels in a cell of the same proportions: at a scale of 0.72 the picture fills 288
    // × 144 points, which is 4 × 2 inches.
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 288, 144), f.cells.model.addImage(QSize(400, 200)));
    MVXCell *empty = f.cells.addCell(QRectF(400, 20, 144, 144));
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    const QRectF before = f.cells.controllerFor(cell)->picture().getContentRect();
    ASSERT_EQ(before, QRectF(0, 0, 288, 144));

    // These are the values already shown, 0 and 288 / 72 = 4 inches. An entry that changes nothing
    // must not open a batch, or leaving a field would create an empty undo step.
    CellPaletteFixture::type(palette.imgXTranslation(), QStringLiteral("0"));
    CellPaletteFixture::type(palette.imgWidth(), QStringLiteral("4.00"));
    EXPECT_TRUE(f.calls().isEmpty()) << "the values shown send nothing";

    CellPaletteFixture::type(palette.imgWidth(), QStringLiteral("2"));
    // 2 inches are 144 points. Only the width was typed; the height of 72 follows from the
    // proportions, 144 × 144 / 288.
    EXPECT_EQ(f.calls(), (QStringList{"begin", "setSelectedCellContentRects 144 72", "end"}));
    EXPECT_EQ(f.cells.controllerFor(cell)->picture().getContentRect(), QRectF(0, 0, 144, 72));
    // The height field is filled anew after the edit: 72 points are 1 inch.
    EXPECT_DOUBLE_EQ(palette.contentHeight(), 1.0) << "refilled";
    f.calls().clear();
    // A move goes through the same call as a resize. The log holds the size, still 144 × 72, so
    // its text is the same as for the width although this time the place changed.
    CellPaletteFixture::type(palette.imgXTranslation(), QStringLiteral("0.5"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "setSelectedCellContentRects 144 72", "end"}));
    EXPECT_EQ(f.cells.model.undoManager().undoActionName(), QStringLiteral("Place Pictures"));

    // A cell without a picture has no proportions to keep.
    f.click(empty);
    ASSERT_EQ(palette.currentCell(), empty);
    // Makes sure the precondition holds: with a width of 0 there is no ratio from which to derive
    // the other side.
    ASSERT_EQ(f.cells.controllerFor(empty)->picture().getContentRect().width(), 0);
    f.calls().clear();
    // Either side alone would need the ratio for the other, so both fields are tried and neither
    // may send anything.
    CellPaletteFixture::type(palette.imgWidth(), QStringLiteral("1"));
    CellPaletteFixture::type(palette.imgHeight(), QStringLiteral("1"));
    EXPECT_TRUE(f.calls().isEmpty());
}

TEST(MVXImageContentPropertiesViewControllerTest, TheSizeFieldTakesTheSlidersWarningColour)
{
    ImageFixture f;
    f.clickedPicture(QSize(3000, 2000));
    MVXImageContentPropertiesViewController &palette = f.palette();
    // One value from each colour range of the slider, given as the text to type and the colour
    // expected of the field.
    const struct
    {
        const char *typed;
        QColor color;
    } cases[] = {{"150", Qt::red}, {"300", Qt::green}, {"500", Qt::yellow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CellPaletteFixture::type(palette.imgPPIEdit(), QString::fromLatin1(c.typed));
        const QColor shown = palette.imgPPIEdit()->palette().color(QPalette::Base);
        // Compares hues in sectors of 30 degrees, so shades may differ a little: red is 0 / 30 =
        // 0, yellow 60 / 30 = 2 and green 120 / 30 = 4.
        EXPECT_EQ(shown.hue() / 30, c.color.hue() / 30) << qPrintable(shown.name());
        // Needed beside the hue: a colourless field has a hue of -1, and -1 / 30 is 0 in integers,
        // the same as red. Without this check a white field would pass the first row.
        EXPECT_GT(shown.saturation(), 128);
    }
    // With no picture selected there is no resolution to warn about, so the colour must not
    // linger.
    f.cells.canvas().operations().deselectAll();
    EXPECT_EQ(palette.imgPPIEdit()->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(MVXImageContentPropertiesViewControllerTest, MirroringSwapsEverySelectedPicture)
{
    ImageFixture f;
    MVXCell *a = f.cells.addCell(QRectF(20, 20, 200, 100), f.cells.model.addImage(QSize(400, 200)));
    MVXCell *b = f.cells.addCell(QRectF(300, 20, 200, 100), f.cells.model.addImage(QSize(400, 200)));
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(b);
    // Gives the two pictures different states beforehand. With equal ones, swapping each and
    // copying the current cell's new state to both would look the same.
    f.cells.canvas().operations().flipSelectedCellContentsHorizontally();
    EXPECT_TRUE(palette.imgFlipHorz()->isChecked());
    f.click(a);
    // Extends the selection without changing the current cell, which stays a; the button therefore
    // shows a's state.
    f.cells.controllerFor(b)->setSelected(true);
    ASSERT_EQ(palette.currentCell(), a);
    EXPECT_FALSE(palette.imgFlipHorz()->isChecked());

    // One click, one logged call for the whole selection: a goes from plain to mirrored and b from
    // mirrored to plain.
    QTest::mouseClick(palette.imgFlipHorz(), Qt::LeftButton);
    EXPECT_EQ(f.calls(), (QStringList{"begin", "flipSelectedCellContentsHorizontally", "end"}));
    EXPECT_TRUE(f.cells.controllerFor(a)->picture().getContentIsFlippedHorz());
    EXPECT_FALSE(f.cells.controllerFor(b)->picture().getContentIsFlippedHorz()) << "each swapped";
    EXPECT_TRUE(palette.imgFlipHorz()->isChecked());
}

// However the drag ends, it is one batch of edits and one undo step, and
// nothing stays open after it.
TEST(MVXImageContentPropertiesViewControllerTest, ASliderDragIsOneStep)
{
    // Both ways a drag can end: the button is released, or the selection goes away while it is
    // still down. The second gets no release event, so the palette has to close the batch itself.
    for (const bool deselectMidDrag : {false, true}) {
        SCOPED_TRACE(deselectMidDrag ? "deselected mid-drag" : "released");
        ImageFixture f;
        MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
        MVXImageContentPropertiesViewController &palette = f.palette();
        // Fixes the width, and with it the pixel positions the mouse events below rely on.
        palette.resize(300, palette.height());
        f.click(cell);
        MVXScheduler &scheduler = f.cells.services.scheduler;
        platform::UndoManager &undo = f.cells.model.undoManager();
        // Drops the steps left by building the cell; otherwise the final check that nothing
        // remains to undo could not show that the drag was one step.
        undo.removeAllActions();
        // The overlay is not switched to the picture here, so the drag resizes the cell itself and
        // its frame is what changes.
        const QRectF before = cell->frame();
        MVXPPISlider *slider = palette.imgPPISlider();

        const QPoint knob = knobCentre(*slider);
        // Pressed on the knob, not beside it, since a press on the track pages instead of
        // dragging.
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, knob);
        EXPECT_TRUE(scheduler.isTracking());
        // Ten moves of 2 pixels, 20 in all. Flushing after each lets the scheduled work run in
        // between, so the edits are sent during the drag and not just at its end.
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(slider, knob + QPoint(2 * step, 0));
            scheduler.flush();
        }
        // The batch opened by the drag is still open at this point; the checks after its end would
        // mean little without this.
        EXPECT_TRUE(palette.sentBeginUpdate());
        if (deselectMidDrag)
            f.cells.canvas().operations().deselectAll();
        else
            QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, knob + QPoint(20, 0));
        EXPECT_FALSE(scheduler.isTracking());
        // Work put off until the end of tracking runs now, before the batch is checked as closed.
        scheduler.flush();

        EXPECT_FALSE(palette.sentBeginUpdate());
        EXPECT_EQ(f.calls().count("begin"), 1);
        EXPECT_EQ(f.calls().count("end"), 1);
        EXPECT_EQ(f.calls().constLast(), QStringLiteral("end"));
        // A begin, an end and a single edit would make three calls; more than three means the cell
        // was resized along the way.
        EXPECT_GT(f.calls().size(), 3) << "the cells followed the drag";
        EXPECT_NE(cell->frame(), before);
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Picture Size"));
        // A single undo must bring back the frame from before the press, not the one of the last
        // mouse move.
        undo.undo();
        EXPECT_EQ(cell->frame(), before);
        EXPECT_FALSE(undo.canUndo()) << "the whole drag is one step";
    }

    // A step by the keyboard closes its batch at once.
    ImageFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    palette.imgPPISlider()->setFocus();
    QTest::keyClick(palette.imgPPISlider(), Qt::Key_Right);
    // Exactly a begin, one edit and an end. There is no release to wait for, as there is with the
    // mouse.
    ASSERT_EQ(f.calls().size(), 3);
    EXPECT_EQ(f.calls().constFirst(), QStringLiteral("begin"));
    EXPECT_EQ(f.calls().constLast(), QStringLiteral("end"));
    EXPECT_FALSE(palette.sentBeginUpdate());
}

// Undo and redo of the palette's edits show in the palette and in the cell's
// controller, which draws the picture: undo brings back what both showed,
// redo the model's placement of the edit, which both show.
TEST(MVXImageContentPropertiesViewControllerTest, UndoAndRedoOfItsEditsShowInThePaletteAndOnTheCanvas)
{
    const struct
    {
        const char *name;
        // The getter of the field to type into, as a member pointer, so that one loop body serves
        // all four kinds of edit.
        QDoubleSpinBox *(MVXImageContentPropertiesViewController::*field)() const;
        const char *typed;
    } edits[] = {
        {"place", &MVXImageContentPropertiesViewController::imgXTranslation, "0.5"},
        {"size", &MVXImageContentPropertiesViewController::imgWidth, "5"},
        {"resolution", &MVXImageContentPropertiesViewController::imgPPIEdit, "300"},
        {"rotation", &MVXImageContentPropertiesViewController::imgRotation, "30"},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        ImageFixture f;
        // Narrower than the cell: it may move sideways.
        MVXCell *cell = f.clickedPicture(QSize(1500, 2000));
        MVXCellViewController &controller = *f.cells.controllerFor(cell);
        MVXImageContentPropertiesViewController &palette = f.palette();
        const MVXMeasurementUtils &units = *MVXMeasurementUtils::instance();
        // What the palette says: place, width, rotation and resolution, in the same order and
        // units as drawn(), so that the two lists can be compared directly.
        const auto shown = [&] {
            return QList<double>{palette.contentX(), palette.contentWidth(), palette.contentRotation(),
                                 palette.contentPPI()};
        };
        // The same four values worked out from the controller: points become the units of the
        // fields, and the scale becomes ppi as 72 / scale.
        const auto drawn = [&] {
            const QRectF rect = controller.picture().getContentRect();
            return QList<double>{units.pixelsToUnits(rect.x()), units.pixelsToUnits(rect.width()),
                                 controller.getContentRotation(), 72.0 / controller.getContentScale()};
        };
        // The raw values of the model. They are compared only with each other, before and after,
        // never with the lists in the fields' units.
        const auto stored = [&] {
            const MVXImageContent &content = *cell->imageContent();
            return QList<double>{content.xValue(), content.yValue(), content.scaleValue(), content.rotationValue()};
        };
        const QList<double> drawnBefore = drawn();
        const QList<double> storedBefore = stored();
        ASSERT_TRUE(nearlyEqual(shown(), drawnBefore));
        CellPaletteFixture::type((palette.*edit.field)(), QString::fromLatin1(edit.typed));
        // The model's placement is read once the edit has settled, as it is the state that redo
        // must restore.
        f.cells.settle();
        const QList<double> storedAfter = stored();
        // Guards against an edit that did nothing, for which undo and redo would pass trivially.
        ASSERT_FALSE(nearlyEqual(storedAfter, storedBefore));

        platform::UndoManager &undo = f.cells.model.undoManager();
        undo.undo();
        f.cells.settle();
        EXPECT_TRUE(nearlyEqual(stored(), storedBefore));
        EXPECT_TRUE(nearlyEqual(drawn(), drawnBefore)) << "undone on the canvas";
        EXPECT_TRUE(nearlyEqual(shown(), drawnBefore)) << "undone in the palette";
        undo.redo();
        EXPECT_TRUE(nearlyEqual(stored(), storedAfter));
        // Compared with what is drawn now instead of with a list kept from before the undo, since
        // redo shows the model's placement, which may differ from what the edit first drew.
        EXPECT_TRUE(nearlyEqual(shown(), drawn())) << "the palette shows the canvas's redone picture";
    }
}

// What the palette derives from the picture's placement (its resolution, the
// slider's end) follows a quarter turn.
TEST(MVXImageContentPropertiesViewControllerTest, AQuarterTurnShowsTheResolutionOfThePictureTurned)
{
    ImageFixture f;
    MVXCell *cell = f.clickedPicture(QSize(3000, 2000));
    MVXCellViewController &controller = *f.cells.controllerFor(cell);
    MVXImageContentPropertiesViewController &palette = f.palette();
    // The starting point: 3000 pixels on 300 points, a scale of 0.1. The turn changes the scale,
    // so the later checks take the resolution from the controller and not from a fixed number.
    ASSERT_DOUBLE_EQ(palette.contentPPI(), 720);

    QTest::mouseClick(palette.imgRotate90Degrees(), Qt::LeftButton);
    ASSERT_DOUBLE_EQ(controller.getContentRotation(), 90);
    EXPECT_DOUBLE_EQ(palette.contentRotation(), 90);
    EXPECT_NEAR(palette.contentPPI(), 72.0 / controller.getContentScale(), 0.5);
    EXPECT_NEAR(palette.imgPPIEdit()->value(), 72.0 / controller.getContentScale(), 0.5);
    // The end of the slider must move along with the turn, or the knob could not stand at the
    // resolution shown.
    EXPECT_GE(palette.imgPPISlider()->maxPPI(), palette.contentPPI());
}

// A picture whose scale is no size (a damaged document; turned by 30 degrees
// nothing fits it anew) shows no resolution, not the one of the cell shown
// before.
TEST(MVXImageContentPropertiesViewControllerTest, APictureWithoutASizeShowsNoResolution)
{
    // Neither gives a usable resolution: 72 / 0 has no finite value and 72 / -0.5 would be -144
    // ppi.
    for (const double scale : {0.0, -0.5}) {
        SCOPED_TRACE(scale);
        ImageFixture f;
        MVXCell *sized = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
        MVXCell *damaged = f.cells.addCell(QRectF(350, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
        {
            // Lives only for this block, so the damage is done without becoming an undo step and
            // later edits register as usual.
            const store::UndoRegistrationBlocker blocker(&f.cells.model.context());
            damaged->imageContent()->setOriginAndScaleAndRotationAndFlippedVerticallyAndFlippedHorizontally(
                QPointF(), scale, 30, false, false);
        }
        f.cells.settle();
        // Confirms that the damaged scale really reached the controller and was not replaced by a
        // fitted one. Written as a negation, it accepts NaN too.
        ASSERT_FALSE(f.cells.controllerFor(damaged)->getContentScale() > 0);
        MVXImageContentPropertiesViewController &palette = f.palette();
        // The sound picture goes first and fills the field with 720, so that a value left over
        // from it would be noticed below.
        f.click(sized);
        ASSERT_DOUBLE_EQ(palette.imgPPIEdit()->value(), 720);
        f.click(damaged);
        EXPECT_EQ(palette.contentPPI(), 0.0);
        EXPECT_EQ(palette.imgPPIEdit()->value(), 0.0);
        EXPECT_EQ(palette.imgPPIEdit()->palette().color(QPalette::Base), QColor(Qt::white));
        EXPECT_TRUE(f.calls().isEmpty()) << "filling saves nothing";
    }
}

// A press held on the slider's track steps the knob again and again; the
// whole press is one step, as a drag is.
TEST(MVXImageContentPropertiesViewControllerTest, APressHeldOnTheTrackIsOneStep)
{
    ImageFixture f;
    MVXCell *cell = f.clickedPicture(QSize(3000, 2000));
    MVXImageContentPropertiesViewController &palette = f.palette();
    palette.resize(300, palette.height());
    MVXScheduler &scheduler = f.cells.services.scheduler;
    platform::UndoManager &undo = f.cells.model.undoManager();
    // Only the held press may be left to undo, so the steps from building the cell go.
    undo.removeAllActions();
    // The overlay edits the picture here, not the cell, so the scale is watched instead of the
    // cell's frame.
    const double before = f.cells.controllerFor(cell)->getContentScale();
    MVXPPISlider *slider = palette.imgPPISlider();
    // The press lands 10 pixels from the right edge. With the knob's centre more than 20 from it,
    // the press meets the track and not the handle.
    ASSERT_LT(knobCentre(*slider).x(), slider->width() - 20);

    // Right of the knob: each repeat of the press pages towards the right.
    const QPoint track(slider->width() - 10, knobCentre(*slider).y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, track);
    scheduler.flush();
    // Repeats are triggered by hand, so the test does not wait for a timer or depend on its pace.
    for (int repeat = 0; repeat < 4; ++repeat) {
        // What the slider's repeat timer does while the button stays down.
        slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
        scheduler.flush();
    }
    // Still tracking after five steps: a page step does not end the press, only the release does.
    EXPECT_TRUE(scheduler.isTracking());
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, track);
    EXPECT_FALSE(scheduler.isTracking());
    scheduler.flush();

    EXPECT_FALSE(palette.sentBeginUpdate());
    EXPECT_EQ(f.calls().count("begin"), 1);
    EXPECT_EQ(f.calls().count("end"), 1);
    EXPECT_NE(f.cells.controllerFor(cell)->getContentScale(), before);
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    // Compared exactly: undo puts the stored scale back instead of calculating it again.
    EXPECT_EQ(f.cells.controllerFor(cell)->getContentScale(), before);
    EXPECT_FALSE(undo.canUndo()) << "the whole press is one step";
}

// A typed place or size is kept as the canvas shows it whenever the picture
// is shown anew (the document opened again, an undo): an upright picture
// covers its cell at least at its fit, so a smaller size or a gap that the
// canvas would take back is not stored.
TEST(MVXImageContentPropertiesViewControllerTest, ATypedPlaceIsStoredAsTheCanvasShowsItOnceOpenedAgain)
{
    const struct
    {
        const char *name;
        QDoubleSpinBox *(MVXImageContentPropertiesViewController::*field)() const;
        const char *typed;
        // Where the picture ends up, in points. 3 inches would be 216 × 108, smaller than the fit,
        // so the fit returns, centred at (216 - 144) / 2 = 36. A y of 0 goes back to 36 for the
        // same reason. 5 inches are 360 × 180, which is large enough to keep; the height still
        // leaves a gap and is centred at (216 - 180) / 2 = 18.
        QRectF shown;
    } edits[] = {
        // The cell is 4 × 3 inches (288 × 216 points); the picture fits it at 288 × 144.
        {"narrower than the cell", &MVXImageContentPropertiesViewController::imgWidth, "3", QRectF(0, 36, 288, 144)},
        {"moved off its centre", &MVXImageContentPropertiesViewController::imgYTranslation, "0", QRectF(0, 36, 288, 144)},
        {"wider than the cell", &MVXImageContentPropertiesViewController::imgWidth, "5", QRectF(0, 18, 360, 180)},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        ImageFixture f;
        f.cells.model.setLayoutKind(QStringLiteral("grid"));
        MVXCell *cell = f.cells.addCell(QRectF(20, 20, 288, 216), f.cells.model.addImage(QSize(2000, 1000)));
        MVXImageContentPropertiesViewController &palette = f.palette();
        f.click(cell);
        f.cells.settle();
        // Looks the controller up on every call instead of holding on to one, so that it can be
        // used again after the canvas is reset.
        const auto shownRect = [&] { return sides(f.cells.controllerFor(cell)->picture().getContentRect()); };
        ASSERT_TRUE(nearlyEqual(shownRect(), sides(QRectF(0, 36, 288, 144))));

        CellPaletteFixture::type((palette.*edit.field)(), QString::fromLatin1(edit.typed));
        f.cells.settle();
        const QList<double> shown = shownRect();
        EXPECT_TRUE(nearlyEqual(shown, sides(edit.shown)));
        const MVXImageContent &content = *cell->imageContent();
        // The model keeps a scale, not a size, so the pixels are multiplied out: 5 inches are
        // stored as 0.18, and 2000 × 0.18 = 360.
        EXPECT_TRUE(nearlyEqual(sides(QRectF(content.xValue(), content.yValue(), 2000 * content.scaleValue(),
                                             1000 * content.scaleValue())),
                                sides(edit.shown)))
            << "stored";

        // Stands in for opening the document again: the picture is laid out anew from the stored
        // values alone, and must not move.
        f.cells.resetCanvas();
        f.cells.controllerFor(cell);
        f.cells.settle();
        EXPECT_TRUE(nearlyEqual(shownRect(), shown)) << "opened again";
    }
}
