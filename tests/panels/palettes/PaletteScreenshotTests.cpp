/*
 * Renders the picture palette and the border palette offscreen, saves each image in the current
 * directory and then reads single pixels and fields to check them. The probe positions come from
 * the widgets' own geometry, mapped into the palette, so they follow a change of layout. Each
 * image is saved before it is probed, so it is there to look at when a probe fails.
 */
#include "CellPaletteFixture.h"

#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXSection.h"
#include "panels/palettes/MVXBorderPropertiesViewController.h"
#include "panels/palettes/MVXImageContentPropertiesViewController.h"
#include "widgets/controls/MVXBorderedView.h"
#include "widgets/controls/MVXColorWell.h"
#include "widgets/controls/MVXPPISlider.h"

#include <QDir>

#include <gtest/gtest.h>

// The palettes as a user sees them, grabbed offscreen and saved beside the
// test program; the assertions are probes.
TEST(PaletteScreenshotTest, TheImagePaletteOfA300PpiPictureAndTheBorderPaletteOfAGridSection)
{
    PaletteFixture<MVXImageContentPropertiesViewController> image;
    // 1250 pixels across 300 points: 300 ppi.
    MVXCell *cell = image.cells.addCell(QRectF(20, 20, 300, 200), image.cells.model.addImage(QSize(1250, 833)));
    MVXImageContentPropertiesViewController &palette = image.palette();
    palette.resize(280, palette.height());
    image.click(cell);
    // Not quite exact, as 833 pixels at a scale of 0.24 make 199.92 points and not the cell's full
    // 200.
    ASSERT_NEAR(palette.contentPPI(), 300, 0.5);
    // Gives pixel() plain opaque colours whatever format the grab came in.
    const QImage shot = palette.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QDir::current().filePath("image-palette-300-ppi.png"));

    const QWidget *field = palette.imgPPIEdit();
    // Near the left edge at half height, inside the frame but away from the middle of the field.
    // Widget coordinates serve directly as image coordinates, which holds at a device pixel ratio
    // of 1.
    const QRgb inField = shot.pixel(field->mapTo(&palette, QPoint(4, field->height() / 2)));
    EXPECT_GT(qGreen(inField), qRed(inField) + 100) << "300 ppi: the field is green";
    const MVXPPISlider *slider = palette.imgPPISlider();
    // Reads the bar at a fraction of the slider's width, at half its height. High resolutions lie
    // on the left, so 0.03 is the high end and 0.97 the low one.
    const auto onBar = [&](double fraction) {
        return shot.pixel(slider->mapTo(&palette, QPoint(int(slider->width() * fraction), slider->height() / 2)));
    };
    const QRgb high = onBar(0.03);
    const QRgb middle = onBar(0.45);
    const QRgb low = onBar(0.97);
    EXPECT_GT(qRed(high), 180) << "yellow at the high-resolution end";
    EXPECT_GT(qGreen(high), 180);
    EXPECT_GT(qGreen(middle), qRed(middle) + 80) << "green in the middle";
    EXPECT_GT(qRed(low), qGreen(low) + 80) << "red at the low-resolution end";

    PaletteFixture<MVXBorderPropertiesViewController> grid;
    grid.cells.model.setLayoutKind(QStringLiteral("grid"));
    MVXCellBorderSettings border;
    border.setBorderType(1);
    border.setBorderWidths({9, 9, 9, 9});
    border.setBorderColor(QColor(0, 0, 200));
    // No cell is added or clicked in this fixture, so the palette has the section itself to show.
    grid.cells.model.inStep([&] { grid.cells.model.section()->setBorderSettings(border); });
    MVXBorderPropertiesViewController &borders = grid.palette();
    borders.resize(280, borders.height());
    const QImage borderShot = borders.grab().toImage().convertToFormat(QImage::Format_RGB32);
    borderShot.save(QDir::current().filePath("border-palette-grid-section.png"));

    EXPECT_TRUE(borders.selectNotice()->isHidden()) << "the section is there to edit";
    // 9 / 72 = 0.125 inches, shown rounded to two places.
    EXPECT_EQ(borders.borderTopField()->text(), QStringLiteral("0.13")) << "9 points in inches";
    EXPECT_TRUE(borders.borderTopField()->isEnabled());
    const MVXColorWell *well = borders.borderColorWell();
    const QRgb swatch = borderShot.pixel(well->mapTo(&borders, well->rect().center()));
    EXPECT_EQ(QColor(swatch), QColor(0, 0, 200)) << "the section's colour";
}
