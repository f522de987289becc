/*
 * Exercises the palette for a gallery wrap: its frame, backside, overlap, type and colour. The
 * model keeps the widths in points, while the palette shows them in the current unit and holds the
 * overlap as whole tenths from 0 to 5. An edit to one field saves the wrap as the palette shows it
 * to the selected cells, so limits and rounding applied for display reach the document then, and
 * not before. The tests check both halves: showing a wrap or changing the unit sends nothing, and
 * typing one value rewrites the others as well.
 */
#include "CellPaletteFixture.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "panels/palettes/MVXGalleryWrapPropertiesViewController.h"
#include "widgets/controls/MVXColorWell.h"

#include "platform/UndoManager.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using WrapFixture = PaletteFixture<MVXGalleryWrapPropertiesViewController>;

// The defaults go in first so that the values passed in win. They also supply what isn't passed,
// such as the black that the colour test expects. Type 3 shows no colour well, type 2 does.
MVXCellBorderSettings wrap(double frame, double backside = 28.34, double overlap = 0, int type = 3)
{
    MVXCellBorderSettings settings;
    settings.initDefaultGalleryWrap();
    settings.setBorderType(type);
    settings.setBorderFrame(frame);
    settings.setBorderBackside(backside);
    settings.setBorderOverlap(overlap);
    return settings;
}

// The wrap is written straight to the model, so it leaves no entry in f.calls(), and a test can
// still expect an empty log after this.
MVXCell *wrappedCell(WrapFixture &f, const QRectF &frame, const MVXCellBorderSettings &settings)
{
    MVXCell *cell = f.cells.addCell(frame);
    f.cells.model.inStep([&] { cell->setBorderSettings(settings); });
    return cell;
}

} // namespace

TEST(MVXGalleryWrapPropertiesViewControllerTest, TheOverlapShowsInTenthsOfTheUnitFromZeroToFive)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // Points are turned into tenths of the unit, rounded and then limited: 18.72 / 72 = 0.26 inch
    // is 2.6 tenths and gives 3, and 1 cm is 10 tenths and gives 5. The limits must apply before
    // the conversion to unsigned, which C++ leaves undefined for negative, infinite and NaN
    // values. NaN also fails every comparison, so it needs a path that ends at 0.
    const struct
    {
        int unit;
        double points;
        unsigned tenths;
    } cases[] = {
        {MVXMeasurementUtils::Centimeters, 72.0 / 2.54 * 0.3, 3}, // 3 mm
        {MVXMeasurementUtils::Centimeters, 72.0 / 2.54, 5},        // 1 cm
        {MVXMeasurementUtils::Inches, 18.72, 3},                   // 2.6 rounded
        {MVXMeasurementUtils::Inches, -2, 0},
        {MVXMeasurementUtils::Inches, nan, 0},
        {MVXMeasurementUtils::Inches, std::numeric_limits<double>::infinity(), 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.points);
        MVXMeasurementUtils::instance()->setMeasurementToUse(c.unit);
        EXPECT_EQ(MVXGalleryWrapPropertiesViewController::overlapTenths(c.points, *MVXMeasurementUtils::instance()),
                  c.tenths);
    }

    // From a document: a cell of 1 cm overlap shows 5, and any save stores 0.5 cm.
    WrapFixture f;
    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters);
    MVXCell *cell = wrappedCell(f, QRectF(100, 100, 200, 150), wrap(56.69, 28.34, 72.0 / 2.54));
    MVXGalleryWrapPropertiesViewController &palette = f.palette();
    f.click(cell);
    EXPECT_EQ(palette.overlap(), 5u);
    CellPaletteFixture::type(palette.frameWidthField(), QStringLiteral("3"));
    EXPECT_EQ(f.calls(), QStringList{"setBorderForSelectedCells"});
    // Only the frame was typed, yet the overlap drops from 1 cm to half of that, because the save
    // takes the 5 tenths shown and not the stored points.
    EXPECT_NEAR(cell->borderSettings().borderOverlap(), 0.5 * 72.0 / 2.54, 1e-4);
    EXPECT_NEAR(cell->borderSettings().borderFrame(), 3 * 72.0 / 2.54, 1e-4);

    // A document's negative overlap shows 0; in inches a typed 0.4 stores 28.8 points.
    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches);
    f.cells.model.inStep([&] { cell->setBorderSettings(wrap(56.69, 28.34, -2)); });
    EXPECT_EQ(palette.overlap(), 0u);
    CellPaletteFixture::type(palette.overlapField(), QStringLiteral("0.4"));
    EXPECT_EQ(palette.overlap(), 4u);
    EXPECT_NEAR(cell->borderSettings().borderOverlap(), 28.8, 1e-4);
}

TEST(MVXGalleryWrapPropertiesViewControllerTest, EverySelectedCellGetsTheRepresentedCellsWholeWrapInOneStep)
{
    WrapFixture f;
    MVXCell *a = wrappedCell(f, QRectF(100, 100, 200, 150), wrap(40));
    MVXCell *b = wrappedCell(f, QRectF(350, 100, 150, 150), wrap(20, 10));
    MVXGalleryWrapPropertiesViewController &palette = f.palette();
    EXPECT_FALSE(palette.frameWidthField()->isEnabled()) << "nothing selected";
    f.click(a);
    f.cells.controllerFor(b)->setSelected(true);
    ASSERT_EQ(palette.currentCell(), a);
    EXPECT_TRUE(f.calls().isEmpty()) << "filling saves nothing";
    // 40 points are 0.5556 inch. A save from a value rounded to 0.56 would store 40.32 points,
    // which the check of the frame below would reject.
    EXPECT_NEAR(palette.frameWidth(), 40.0 / 72.0, 1e-6);

    // 0.5 inch is 36 points. The second cell began with a frame of 20 and ends with 40, although
    // nobody typed a frame.
    CellPaletteFixture::type(palette.backsideWidthField(), QStringLiteral("0.5"));
    for (MVXCell *cell : {a, b}) {
        EXPECT_NEAR(cell->borderSettings().borderFrame(), 40, 1e-4) << "the represented cell's frame";
        EXPECT_NEAR(cell->borderSettings().borderBackside(), 36, 1e-4);
    }
    platform::UndoManager &undo = f.cells.model.undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Gallery Wrap"));
    undo.undo();
    EXPECT_NEAR(b->borderSettings().borderFrame(), 20, 1e-4) << "one step for both cells";
    EXPECT_NEAR(a->borderSettings().borderBackside(), 28.34, 1e-4);
    EXPECT_NEAR(palette.backsideWidth(), 28.34 / 72.0, 1e-6) << "undo refills";
}

// A document may hold negative widths: the palette shows them as none and
// saves what it shows, never them.
TEST(MVXGalleryWrapPropertiesViewControllerTest, NegativeWidthsFromADocumentShowAndSaveAsNone)
{
    WrapFixture f;
    MVXCell *read = wrappedCell(f, QRectF(100, 100, 200, 150), wrap(-36, -18));
    MVXCell *other = wrappedCell(f, QRectF(350, 100, 150, 150), wrap(56.69));
    MVXGalleryWrapPropertiesViewController &palette = f.palette();
    f.click(read);
    f.cells.controllerFor(other)->setSelected(true);
    ASSERT_EQ(palette.currentCell(), read);
    EXPECT_EQ(palette.frameWidth(), 0.0);
    EXPECT_EQ(palette.backsideWidth(), 0.0);
    EXPECT_EQ(palette.frameWidthField()->value(), 0.0);

    // 0.2 inch is 14.4 points. Typing the overlap is enough to save the zeros shown for the
    // negative widths, and the other cell loses its frame of 56.69 to them.
    CellPaletteFixture::type(palette.overlapField(), QStringLiteral("0.2"));
    for (MVXCell *cell : {read, other}) {
        EXPECT_EQ(cell->borderSettings().borderFrame(), 0.0);
        EXPECT_EQ(cell->borderSettings().borderBackside(), 0.0);
        EXPECT_NEAR(cell->borderSettings().borderOverlap(), 14.4, 1e-4);
    }
}

TEST(MVXGalleryWrapPropertiesViewControllerTest, OnlyTheColouredWrapShowsAndSavesItsColour)
{
    WrapFixture f;
    MVXCell *cell = wrappedCell(f, QRectF(100, 100, 200, 150), wrap(40));
    MVXGalleryWrapPropertiesViewController &palette = f.palette();
    AnsweringColorChooser chooser;
    chooser.answer = QColor(200, 30, 40, 128);
    palette.borderColorWell()->setColorChooser(&chooser);
    f.click(cell);
    // isVisible() is also false for a child of a hidden window. The same check turning true after
    // the change of type rules that out.
    EXPECT_FALSE(palette.borderColorWell()->isVisible());

    QComboBox &types = *palette.borderTypeButton();
    EXPECT_EQ(types.currentData().toInt(), 3);
    types.setCurrentIndex(types.findData(2));
    // setCurrentIndex alone doesn't emit activated, which QComboBox keeps for choices made by the
    // user.
    emit types.activated(types.currentIndex());
    EXPECT_EQ(cell->borderSettings().borderType(), 2);
    EXPECT_TRUE(palette.borderColorWell()->isVisible()) << "refilled after the save";

    QTest::mouseClick(palette.borderColorWell(), Qt::LeftButton);
    EXPECT_EQ(chooser.offered, QColor(Qt::black));
    EXPECT_EQ(cell->borderSettings().borderColor(), chooser.answer) << "alpha kept";
    EXPECT_EQ(palette.borderColorWell()->color(), chooser.answer);
}

TEST(MVXGalleryWrapPropertiesViewControllerTest, AUnitChangeRefillsWithoutTouchingTheCells)
{
    WrapFixture f;
    // The widths are picked to read well in centimetres: the frame is 3 cm and 36 points are 1.27
    // cm. The overlap of 7.2 points is one tenth of an inch.
    MVXCell *cell = wrappedCell(f, QRectF(100, 100, 200, 150), wrap(72.0 / 2.54 * 3, 36, 7.2));
    MVXGalleryWrapPropertiesViewController &palette = f.palette();
    f.click(cell);
    EXPECT_EQ(palette.overlap(), 1u);
    const MVXCellBorderSettings stored = cell->borderSettings();

    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters);
    EXPECT_NEAR(palette.frameWidth(), 3.0, 1e-6);
    EXPECT_NEAR(palette.backsideWidth(), 1.27, 1e-6);
    // The tenths are worked out again from the stored points: 0.254 cm is 2.54 tenths and rounds
    // to 3. The cell must still hold 7.2 points, though 3 tenths of a centimetre would be about
    // 8.5.
    EXPECT_EQ(palette.overlap(), 3u) << "0.254 cm";
    EXPECT_TRUE(f.calls().isEmpty());
    EXPECT_EQ(cell->borderSettings(), stored);

    f.cells.canvas().operations().deselectAll();
    EXPECT_FALSE(palette.borderTypeButton()->isEnabled());
    EXPECT_FALSE(palette.borderColorWell()->isVisible());
}
