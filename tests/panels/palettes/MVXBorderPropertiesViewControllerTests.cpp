/*
 * Exercises the border palette against a live document model, canvas and undo manager. A test puts
 * a border on the section or on a cell inside model.inStep, asks the fixture for the palette, then
 * types into its fields or clicks its buttons. Results are read from the palette's getters, which
 * speak the display unit, from the model, which holds points at 72 to the inch, and from
 * f.calls(), the log of edits sent to the selected cells. On a grid layout the palette writes to
 * the section, so that log stays empty. Where a test sets no unit, the expected numbers are
 * inches.
 */
#include "CellPaletteFixture.h"

#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXSection.h"
#include "panels/palettes/MVXBorderPropertiesViewController.h"
#include "widgets/controls/MVXBorderedView.h"
#include "widgets/controls/MVXColorWell.h"

#include "platform/UndoManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using BorderFixture = PaletteFixture<MVXBorderPropertiesViewController>;

// Builds a border with one width for the four sides. The type follows the width, 1 above zero and
// 0 otherwise, so border(9) is a type 1 border of 9 points, shown as 9 / 72 = 0.125 inch.
MVXCellBorderSettings border(double width, const QColor &color = Qt::black, bool same = true)
{
    MVXCellBorderSettings settings;
    settings.setBorderType(width > 0 ? 1 : 0);
    settings.setBorderWidths({width, width, width, width});
    settings.setBorderColor(color);
    settings.setUseSameWidths(same);
    return settings;
}

// Picks the labels by their tag property, so captions and other texts in the palette don't count.
// Callers compare with four equal strings, which checks the number of unit labels as well as their
// text.
QStringList unitLabels(const QWidget &palette)
{
    QStringList texts;
    for (const QLabel *label : palette.findChildren<QLabel *>())
        if (label->property("tag").toInt() == MVXSelectedCellPalette::unitLabelTag)
            texts << label->text();
    return texts;
}

// The order is top, left, bottom, right, the same as in setBorderWidths. Expected lists rely on
// it: {9, 144, 9, 9} means that the left side alone was changed.
QList<double> widthsOf(const MVXCellBorderSettings &settings)
{
    const MVXEdgeInsets w = settings.borderWidths();
    return {w.top, w.left, w.bottom, w.right};
}

} // namespace

TEST(MVXBorderPropertiesViewControllerTest, OnAPlacingLayoutItEditsTheSectionsBorderWhateverIsSelected)
{
    BorderFixture f;
    f.cells.model.setLayoutKind(QStringLiteral("grid"));
    f.cells.model.inStep([&] { f.cells.model.section()->setBorderSettings(border(9, QColor(0, 0, 255))); });
    MVXCell *a = f.cells.addCell(QRectF(72, 72, 144, 108));
    MVXCell *b = f.cells.addCell(QRectF(288, 72, 144, 108));
    platform::UndoManager &undo = f.cells.model.undoManager();
    // Setting the layout, the section's border and the cells may have left undo steps. With those
    // dropped, canUndo() below can only turn true through something the palette wrote.
    undo.removeAllActions();

    MVXBorderPropertiesViewController &palette = f.palette();
    EXPECT_TRUE(palette.useGlobalBorder());
    EXPECT_DOUBLE_EQ(palette.borderTop(), 0.125) << "filled without a selection";
    EXPECT_EQ(palette.borderColorWell()->color(), QColor(0, 0, 255));
    EXPECT_TRUE(palette.borderTopField()->isEnabled());
    EXPECT_TRUE(palette.selectNotice()->isHidden());
    EXPECT_FALSE(undo.canUndo()) << "showing the border writes nothing";

    // Selecting and deselecting are both tried, since either one would refill or disable a palette
    // that follows the cells.
    f.click(a);
    f.cells.canvas().operations().deselectAll();
    EXPECT_DOUBLE_EQ(palette.borderTop(), 0.125) << "the selection changes nothing";
    EXPECT_TRUE(palette.borderTopField()->isEnabled());

    // 0.25 inch is 18 points. border() leaves same widths on, so typing the left side changes the
    // other three too, and both cells report the section's new border as their own.
    CellPaletteFixture::type(palette.borderLeftField(), QStringLiteral("0.25"));
    EXPECT_TRUE(f.calls().isEmpty()) << "the section, not the selected cells";
    for (MVXCell *cell : {a, b})
        EXPECT_EQ(widthsOf(cell->borderSettings()), (QList<double>{18, 18, 18, 18}));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Border"));
    // A single undo has to bring back 9 points on the four sides, so the typed width and the sides
    // that followed it form one step.
    undo.undo();
    EXPECT_EQ(widthsOf(f.cells.model.section()->borderSettings()), (QList<double>{9, 9, 9, 9}));
}

// Undo and redo of a section's border show in the palette and on the canvas,
// and the palette's next change starts from what they restored.
TEST(MVXBorderPropertiesViewControllerTest, UndoAndRedoOfTheSectionsBorderShowInThePaletteAndOnTheCells)
{
    BorderFixture f;
    f.cells.model.setLayoutKind(QStringLiteral("grid"));
    f.cells.model.inStep([&] { f.cells.model.section()->setBorderSettings(border(9)); });
    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 144, 108));
    platform::UndoManager &undo = f.cells.model.undoManager();
    MVXBorderPropertiesViewController &palette = f.palette();
    // The expected 18 on every side after typing only the top one depends on this setting, so the
    // test stops here if it is off.
    ASSERT_TRUE(palette.useSameWidths());
    // Reads the border from the cell's view, not from the model, so it proves that the change
    // reached the canvas. Being a lambda, it fetches the current border again at each call.
    const auto drawn = [&] { return widthsOf(f.cells.controllerFor(cell)->view()->borderSettings()); };

    CellPaletteFixture::type(palette.borderTopField(), QStringLiteral("0.25"));
    ASSERT_EQ(widthsOf(f.cells.model.section()->borderSettings()), (QList<double>{18, 18, 18, 18}));
    EXPECT_EQ(drawn(), (QList<double>{18, 18, 18, 18}));

    // Member function pointers let one loop body run both directions. The last step is an undo, so
    // the section ends at 9 points while 18 was the last width typed, and the colour change below
    // can tell the two apart.
    const struct
    {
        const char *step;
        void (platform::UndoManager::*replay)();
        double shown;
        double points;
    } steps[] = {{"undo", &platform::UndoManager::undo, 0.125, 9},
                 {"redo", &platform::UndoManager::redo, 0.25, 18},
                 {"undo again", &platform::UndoManager::undo, 0.125, 9}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        (undo.*step.replay)();
        EXPECT_DOUBLE_EQ(palette.borderTop(), step.shown);
        // A field with two decimals can't hold 0.125 and is off by 0.005 whichever way it rounds,
        // hence the tolerance of 0.006. The getter above keeps the full value and is compared
        // exactly.
        EXPECT_NEAR(palette.borderTopField()->value(), step.shown, 0.006) << "two decimals";
        EXPECT_EQ(drawn(), QList<double>(4, step.points)) << "the cells draw the border the step left";
    }

    // A change of colour saves the widths shown, not the ones undone.
    palette.transparentBorderButton()->click();
    EXPECT_EQ(widthsOf(f.cells.model.section()->borderSettings()), (QList<double>{9, 9, 9, 9}));
    EXPECT_EQ(f.cells.model.section()->borderSettings().borderColor().alpha(), 0);
}

TEST(MVXBorderPropertiesViewControllerTest, OnAFreeLayoutItShowsTheNoticeUntilACellIsSelected)
{
    BorderFixture f;
    // The palette is first filled from the section on a grid layout. The switch to a free layout
    // then has to reach a palette already in use, with no selection change to prompt it.
    f.cells.model.setLayoutKind(QStringLiteral("grid"));
    MVXBorderPropertiesViewController &palette = f.palette();
    ASSERT_TRUE(palette.useGlobalBorder());
    ASSERT_TRUE(palette.selectNotice()->isHidden());

    f.cells.model.setLayoutKind(QStringLiteral("free"));
    EXPECT_FALSE(palette.useGlobalBorder());
    EXPECT_FALSE(palette.selectNotice()->isHidden());
    EXPECT_FALSE(palette.borderTopField()->isEnabled());

    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 144, 108));
    // 4.5 points are 4.5 / 72 = 0.0625 inch.
    f.cells.model.inStep([&] { cell->setBorderSettings(border(4.5)); });
    f.click(cell);
    EXPECT_TRUE(palette.selectNotice()->isHidden());
    EXPECT_DOUBLE_EQ(palette.borderRight(), 0.0625);
    // This edit goes straight to the model while the cell stays selected, so the palette has to
    // notice a change it didn't make itself.
    f.cells.model.inStep([&] { cell->setBorderSettings(border(9)); });
    EXPECT_DOUBLE_EQ(palette.borderRight(), 0.125) << "follows the cell";
    f.cells.canvas().operations().deselectAll();
    EXPECT_FALSE(palette.selectNotice()->isHidden());
}

TEST(MVXBorderPropertiesViewControllerTest, ATypedWidthSavesTheWholeBorderOnceWithItsType)
{
    // Typing goes to the left side, second in the list, and 2 inches are 144 points. With same
    // widths off the other sides keep their 9 points. The type drops to 0 when no side has a width
    // left: {0, 0, 0, 0} gives 0, but {9, 0, 9, 9} stays 1.
    const struct
    {
        bool same;
        const char *typed;
        QList<double> widths;
        int type;
    } cases[] = {
        {true, "2", {144, 144, 144, 144}, 1},
        {false, "2", {9, 144, 9, 9}, 1},
        {true, "0", {0, 0, 0, 0}, 0},
        {false, "0", {9, 0, 9, 9}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 same %2").arg(QLatin1String(c.typed)).arg(c.same).toStdString());
        BorderFixture f;
        MVXCell *cell = f.cells.addCell(QRectF(72, 72, 400, 300));
        MVXCell *other = f.cells.addCell(QRectF(500, 72, 100, 100));
        // Only the first cell is given a border here. The second one ending with the same 9s and
        // 144 shows that the whole border is sent, not just the side that was typed.
        f.cells.model.inStep([&] { cell->setBorderSettings(border(9, Qt::black, c.same)); });
        MVXBorderPropertiesViewController &palette = f.palette();
        f.click(cell);
        f.cells.controllerFor(other)->setSelected(true);
        ASSERT_EQ(palette.chainWidthsButton()->isChecked(), c.same);

        CellPaletteFixture::type(palette.borderLeftField(), QString::fromLatin1(c.typed));
        // One entry for two cells: the palette sends a single edit for the selection rather than
        // one per cell or per side.
        EXPECT_EQ(f.calls(), QStringList{"setBorderForSelectedCells"});
        for (MVXCell *edited : {cell, other}) {
            EXPECT_EQ(widthsOf(edited->borderSettings()), c.widths);
            EXPECT_EQ(edited->borderSettings().borderType(), c.type);
        }
    }

    // Switching same widths on gives every side the top width.
    BorderFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 400, 300));
    MVXCellBorderSettings uneven = border(9, Qt::black, false);
    // The top differs from the other sides, so the result tells which one is copied: 4.5
    // everywhere means the top, 9 would mean another.
    uneven.setBorderWidths({4.5, 9, 9, 9});
    f.cells.model.inStep([&] { cell->setBorderSettings(uneven); });
    f.palette();
    f.click(cell);
    QTest::mouseClick(f.palette().chainWidthsButton(), Qt::LeftButton);
    EXPECT_EQ(widthsOf(cell->borderSettings()), (QList<double>{4.5, 4.5, 4.5, 4.5}));
    EXPECT_TRUE(cell->borderSettings().useSameWidths());
}

TEST(MVXBorderPropertiesViewControllerTest, WidthsShowInPixelsOrTheUnitWithoutTouchingTheCell)
{
    BorderFixture f;
    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Centimeters);
    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 400, 300));
    // 72 / 2.54, about 28.35 points, is one centimetre. The left side is then made negative to see
    // how the palette shows a width it can't offer.
    MVXCellBorderSettings negative = border(72.0 / 2.54);
    negative.setBorderWidths({72.0 / 2.54, -5, 72.0 / 2.54, 72.0 / 2.54});
    f.cells.model.inStep([&] { cell->setBorderSettings(negative); });
    // Kept from before the palette is asked for and compared at the end, -5 included. Showing the
    // left side as 0 must not write 0 back to the cell.
    const MVXCellBorderSettings stored = cell->borderSettings();
    MVXBorderPropertiesViewController &palette = f.palette();
    f.click(cell);
    EXPECT_NEAR(palette.borderTop(), 1.0, 1e-6);
    EXPECT_EQ(palette.borderLeft(), 0) << "a negative width shows as none";
    EXPECT_EQ(unitLabels(palette), QStringList(4, QStringLiteral("cm")));
    EXPECT_EQ(palette.borderTopField()->singleStep(), 0.1);

    QComboBox &units = *palette.usePixelsButton();
    units.setCurrentIndex(units.findData(0));
    // QComboBox emits activated only when the user picks a row, not on setCurrentIndex, so the
    // test emits it to stand for the choice.
    emit units.activated(units.currentIndex());
    EXPECT_TRUE(palette.usePixel());
    // One centimetre reads 28.35 here, so a pixel in this palette equals a point of the model.
    EXPECT_EQ(palette.borderTopField()->text(), QStringLiteral("28.35"));
    EXPECT_EQ(unitLabels(palette), QStringList(4, QStringLiteral("px")));
    EXPECT_EQ(palette.borderTopField()->singleStep(), 1);
    EXPECT_TRUE(f.cells.services.defaults.boolValue(MVXPreferencesBorderSettingsUsePixels));

    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches);
    // The row for the unit is renamed even while pixels are in use, so that it names the right
    // unit when the user goes back to it.
    EXPECT_EQ(units.itemText(units.findData(MVXBorderPropertiesViewController::unitsItemTag)), QStringLiteral("in"));
    EXPECT_EQ(unitLabels(palette), QStringList(4, QStringLiteral("px"))) << "pixels stay pixels";
    EXPECT_TRUE(f.calls().isEmpty());
    EXPECT_EQ(cell->borderSettings(), stored);

    // The choice is the user's, for the next palette too.
    BorderFixture next;
    // The preference has to be in place before the palette is first asked for, because the test
    // checks what a new palette starts with.
    next.cells.services.defaults.setValue(MVXPreferencesBorderSettingsUsePixels, true);
    EXPECT_TRUE(next.palette().usePixel());
    EXPECT_EQ(next.palette().usePixelsButton()->currentData().toInt(), 0);
}

TEST(MVXBorderPropertiesViewControllerTest, OnlyTheSwitchAndTheColourDialogChangeAlpha)
{
    BorderFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 400, 300));
    const QColor halfRed = QColor::fromRgbF(1, 0, 0, 0.5f);
    f.cells.model.inStep([&] { cell->setBorderSettings(border(9, halfRed)); });
    MVXBorderPropertiesViewController &palette = f.palette();
    AnsweringColorChooser chooser;
    // The well now gets its colour from the chooser: offered records the colour handed to it, and
    // answer is what it gives back.
    palette.borderColorWell()->setColorChooser(&chooser);
    f.click(cell);
    EXPECT_FALSE(palette.transparentBorderButton()->isChecked());
    EXPECT_EQ(palette.borderColor(), halfRed) << "shown as stored";

    CellPaletteFixture::type(palette.borderTopField(), QStringLiteral("0.2"));
    EXPECT_EQ(cell->borderSettings().borderColor(), halfRed) << "a width edit keeps the alpha";

    QTest::mouseClick(palette.transparentBorderButton(), Qt::LeftButton);
    EXPECT_EQ(cell->borderSettings().borderColor().alphaF(), 0);
    // Red still at 255 shows that switching to transparent clears the alpha and keeps the colour
    // itself, which the next click needs to bring it back.
    EXPECT_EQ(cell->borderSettings().borderColor().red(), 255);
    EXPECT_TRUE(palette.transparentBorderButton()->isChecked());
    QTest::mouseClick(palette.transparentBorderButton(), Qt::LeftButton);
    // Switching back gives full opacity, not the 0.5 the border had at first: the earlier alpha
    // isn't remembered.
    EXPECT_EQ(cell->borderSettings().borderColor(), QColor(Qt::red));

    chooser.answer = QColor::fromRgbF(0, 1, 0, 0.25f);
    QTest::mouseClick(palette.borderColorWell(), Qt::LeftButton);
    EXPECT_EQ(chooser.offered, QColor(Qt::red));
    EXPECT_EQ(cell->borderSettings().borderColor(), chooser.answer);
    EXPECT_EQ(f.cells.model.undoManager().undoActionName(), QStringLiteral("Change Border"));
}
