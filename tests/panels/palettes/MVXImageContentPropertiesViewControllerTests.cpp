#include "CellPaletteFixture.h"

#include "canvas/MVXCellManipulationHost.h"
#include "document/model/MVXCell.h"
#include "views/overlay/MVXCellManipulationViewController.h"
#include "panels/controls/MVXPPISlider.h"
#include "panels/palettes/MVXImageContentPropertiesViewController.h"
#include "scene/MVXScheduler.h"
#include "views/cells/MVXCellContainerView.h"

#include "platform/UndoManager.h"

#include <QLabel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The palette on a canvas whose overlay edits the cells (2) or their pictures (1).
struct ImageFixture : PaletteFixture<MVXImageContentPropertiesViewController>
{
    void moveOnly(qint32 movement)
    {
        MVXCellManipulationViewController &overlay = cells.canvas().cellManipulation()->overlay();
        if (movement == MVXCellMovementContent)
            overlay.setContentMovement();
        else
            overlay.setCellMovement();
        calls().clear();
    }
};

// Where the slider's knob is now.
QPoint knobCentre(const MVXPPISlider &slider)
{
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.value();
    option.sliderValue = slider.value();
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider).center();
}

} // namespace

TEST(MVXImageContentPropertiesViewControllerTest, TheResolutionEndsWhereMoreWouldBeUseless)
{
    const struct
    {
        const char *name;
        QSize pixels;
        qint32 movement;
        double maximum;
    } cases[] = {
        {"picture spans the cell", QSize(3000, 2000), MVXCellMovementContent, 720},
        {"cell moved as a whole", QSize(3000, 2000), MVXCellMovementCell, 2880},
        {"small picture", QSize(600, 400), MVXCellMovementContent, 410},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ImageFixture f;
        MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(c.pixels));
        MVXImageContentPropertiesViewController &palette = f.palette();
        f.click(cell);
        f.moveOnly(c.movement);
        EXPECT_EQ(palette.imgPPIUnits()->text(), QStringLiteral("ppi"));
        EXPECT_DOUBLE_EQ(palette.imgPPISlider()->maxPPI(), c.maximum);
    }

    ImageFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
    MVXCellViewController &controller = *f.cells.controllerFor(cell);
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    f.moveOnly(MVXCellMovementContent);
    CellPaletteFixture::type(palette.imgPPIEdit(), QStringLiteral("300"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCellContents 0.24 0", "end"}));
    CellPaletteFixture::type(palette.imgPPIEdit(), QStringLiteral("1000"));
    EXPECT_DOUBLE_EQ(palette.contentPPI(), 720) << "above the end: the end";
    EXPECT_NEAR(controller.getContentScale(), 0.1, 1e-6);
    EXPECT_EQ(f.cells.model.undoManager().undoActionName(), QStringLiteral("Change Picture Size"));

    // No size at all is no scale: nothing is sent.
    f.calls().clear();
    for (const char *typed : {"0", "-5"}) {
        CellPaletteFixture::type(palette.imgPPIEdit(), QString::fromLatin1(typed));
        EXPECT_DOUBLE_EQ(palette.imgPPIEdit()->value(), 720) << typed;
    }
    EXPECT_TRUE(f.calls().isEmpty());
    EXPECT_NEAR(controller.getContentScale(), 0.1, 1e-6);
}

TEST(MVXImageContentPropertiesViewControllerTest, APdfPageIsSizedInPercent)
{
    ImageFixture f;
    MVXImage *page = f.cells.model.addPdfPage(QSizeF(400, 300));
    ASSERT_NE(page, nullptr);
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 200, 150), page);
    MVXCellViewController &controller = *f.cells.controllerFor(cell);
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    f.moveOnly(MVXCellMovementContent);
    EXPECT_EQ(palette.imgPPIUnits()->text(), QStringLiteral("%"));
    EXPECT_EQ(palette.imgPPISlider()->sliderMode(), MVXPPISlider::Percent);

    CellPaletteFixture::type(palette.imgPPIEdit(), QStringLiteral("150"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCellContents 1.5 0", "end"}));
    EXPECT_NEAR(controller.getContentScale(), 1.5, 1e-6);
    EXPECT_NEAR(palette.imgPPISlider()->currentPercent(), 150, 0.5);

    // The stepper stops at 200 percent.
    QDoubleSpinBox &field = *palette.imgPPIEdit();
    CellPaletteFixture::type(&field, QStringLiteral("200"));
    field.stepBy(1);
    EXPECT_DOUBLE_EQ(palette.contentPPI(), 200);
    EXPECT_NEAR(controller.getContentScale(), 2.0, 1e-6);
}

TEST(MVXImageContentPropertiesViewControllerTest, ATypedPlaceMovesOrSizesThePicturesKeepingItsProportions)
{
    ImageFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 288, 144), f.cells.model.addImage(QSize(400, 200)));
    MVXCell *empty = f.cells.addCell(QRectF(400, 20, 144, 144));
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    const QRectF before = f.cells.controllerFor(cell)->getContentRect();
    ASSERT_EQ(before, QRectF(0, 0, 288, 144));

    CellPaletteFixture::type(palette.imgXTranslation(), QStringLiteral("0"));
    CellPaletteFixture::type(palette.imgWidth(), QStringLiteral("4.00"));
    EXPECT_TRUE(f.calls().isEmpty()) << "the values shown send nothing";

    CellPaletteFixture::type(palette.imgWidth(), QStringLiteral("2"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "setSelectedCellContentRects 144 72", "end"}));
    EXPECT_EQ(f.cells.controllerFor(cell)->getContentRect(), QRectF(0, 0, 144, 72));
    EXPECT_DOUBLE_EQ(palette.contentHeight(), 1.0) << "refilled";
    f.calls().clear();
    CellPaletteFixture::type(palette.imgXTranslation(), QStringLiteral("0.5"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "setSelectedCellContentRects 144 72", "end"}));
    EXPECT_EQ(f.cells.model.undoManager().undoActionName(), QStringLiteral("Place Pictures"));

    // A cell without a picture has no proportions to keep.
    f.click(empty);
    ASSERT_EQ(palette.currentCell(), empty);
    ASSERT_EQ(f.cells.controllerFor(empty)->getContentRect().width(), 0);
    f.calls().clear();
    CellPaletteFixture::type(palette.imgWidth(), QStringLiteral("1"));
    CellPaletteFixture::type(palette.imgHeight(), QStringLiteral("1"));
    EXPECT_TRUE(f.calls().isEmpty());
}

TEST(MVXImageContentPropertiesViewControllerTest, TheSizeFieldTakesTheSlidersWarningColour)
{
    ImageFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
    MVXImageContentPropertiesViewController &palette = f.palette();
    f.click(cell);
    f.moveOnly(MVXCellMovementContent);
    const struct
    {
        const char *typed;
        QColor color;
    } cases[] = {{"150", Qt::red}, {"300", Qt::green}, {"500", Qt::yellow}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CellPaletteFixture::type(palette.imgPPIEdit(), QString::fromLatin1(c.typed));
        const QColor shown = palette.imgPPIEdit()->palette().color(QPalette::Base);
        EXPECT_EQ(shown.hue() / 30, c.color.hue() / 30) << qPrintable(shown.name());
        EXPECT_GT(shown.saturation(), 128);
    }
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
    f.cells.canvas().operations().flipSelectedCellContentsHorizontally();
    EXPECT_TRUE(palette.imgFlipHorz()->isChecked());
    f.click(a);
    f.cells.controllerFor(b)->setSelected(true);
    ASSERT_EQ(palette.currentCell(), a);
    EXPECT_FALSE(palette.imgFlipHorz()->isChecked());

    QTest::mouseClick(palette.imgFlipHorz(), Qt::LeftButton);
    EXPECT_EQ(f.calls(), (QStringList{"begin", "flipSelectedCellContentsHorizontally", "end"}));
    EXPECT_TRUE(f.cells.controllerFor(a)->getContentIsFlippedHorz());
    EXPECT_FALSE(f.cells.controllerFor(b)->getContentIsFlippedHorz()) << "each swapped";
    EXPECT_TRUE(palette.imgFlipHorz()->isChecked());
}

// However the drag ends, it is one batch of edits and one undo step, and
// nothing stays open after it.
TEST(MVXImageContentPropertiesViewControllerTest, ASliderDragIsOneStep)
{
    for (const bool deselectMidDrag : {false, true}) {
        SCOPED_TRACE(deselectMidDrag ? "deselected mid-drag" : "released");
        ImageFixture f;
        MVXCell *cell = f.cells.addCell(QRectF(20, 20, 300, 200), f.cells.model.addImage(QSize(3000, 2000)));
        MVXImageContentPropertiesViewController &palette = f.palette();
        palette.resize(300, palette.height());
        f.click(cell);
        MVXScheduler &scheduler = f.cells.services.scheduler;
        platform::UndoManager &undo = f.cells.model.undoManager();
        undo.removeAllActions();
        const QRectF before = cell->frame();
        MVXPPISlider *slider = palette.imgPPISlider();

        const QPoint knob = knobCentre(*slider);
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, knob);
        EXPECT_TRUE(scheduler.isTracking());
        for (int step = 1; step <= 10; ++step) {
            QTest::mouseMove(slider, knob + QPoint(2 * step, 0));
            scheduler.flush();
        }
        EXPECT_TRUE(palette.sentBeginUpdate());
        if (deselectMidDrag)
            f.cells.canvas().operations().deselectAll();
        else
            QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, knob + QPoint(20, 0));
        EXPECT_FALSE(scheduler.isTracking());
        scheduler.flush();

        EXPECT_FALSE(palette.sentBeginUpdate());
        EXPECT_EQ(f.calls().count("begin"), 1);
        EXPECT_EQ(f.calls().count("end"), 1);
        EXPECT_EQ(f.calls().constLast(), QStringLiteral("end"));
        EXPECT_GT(f.calls().size(), 3) << "the cells followed the drag";
        EXPECT_NE(cell->frame(), before);
        ASSERT_TRUE(undo.canUndo());
        EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Picture Size"));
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
    ASSERT_EQ(f.calls().size(), 3);
    EXPECT_EQ(f.calls().constFirst(), QStringLiteral("begin"));
    EXPECT_EQ(f.calls().constLast(), QStringLiteral("end"));
    EXPECT_FALSE(palette.sentBeginUpdate());
}
