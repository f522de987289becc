/*
 * Exercises the palette that shows and edits the position, size and rotation of the selected
 * cells. The palette represents one cell, the one selected last by a click, and fills its fields
 * from it, while edits go to the whole selection. The tests type into fields and then compare
 * f.calls(), where an edit appears as a begin, a command with its numbers and an end, with the
 * frames in the model and with what the palette shows afterwards. Frames are in points and the
 * fields in inches unless a test changes the unit, so 72 in a frame reads as 1.0.
 */
#include "CellPaletteFixture.h"

#include "canvas/cells/MVXCellViewController.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "editing/MVXCanvasSelection.h"
#include "widgets/controls/MVXStepper.h"

#include "platform/UndoManager.h"

#include <QComboBox>
#include <QListView>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The rows of the size pop-up that are offered, by their tags.
QList<int> offeredSizeTags(QComboBox &sizes)
{
    // Hidden rows remain in the combo box and in its count(), so the view has to be asked which
    // ones the user can see. isRowHidden belongs to QListView, not to the base class that view()
    // returns, hence the cast.
    QList<int> tags;
    const auto *list = qobject_cast<QListView *>(sizes.view());
    for (int row = 0; row < sizes.count(); ++row)
        if (!list->isRowHidden(row))
            tags << sizes.itemData(row).toInt();
    return tags;
}

// An empty list passes for either value of enabled. The check further down that controls() holds
// 12 entries is what gives these results their weight.
bool allEnabled(const QList<QWidget *> &controls, bool enabled)
{
    return std::all_of(controls.begin(), controls.end(),
                       [&](const QWidget *control) { return control->isEnabled() == enabled; });
}

} // namespace

TEST(MVXCellPropertiesViewControllerTest, ShowsTheCellClickedLastAndOnlyItsDeselectionClearsIt)
{
    CellPaletteFixture f;
    MVXCell *a = f.cells.addCell(QRectF(72, 36, 144, 108));
    MVXCell *b = f.cells.addCell(QRectF(288, 144, 72, 72));
    MVXCellPropertiesViewController &palette = f.palette();
    EXPECT_TRUE(allEnabled(palette.controls(), false)) << "nothing selected";

    f.click(a);
    EXPECT_EQ(palette.currentCell(), a);
    EXPECT_DOUBLE_EQ(palette.cellX(), 1.0);
    EXPECT_DOUBLE_EQ(palette.cellY(), 0.5);
    EXPECT_DOUBLE_EQ(palette.cellWidth(), 2.0);
    EXPECT_DOUBLE_EQ(palette.cellHeight(), 1.5);
    EXPECT_TRUE(allEnabled(palette.controls(), true));
    // Both cells are selected now, and the palette moves to b, the later one: 288 points are 4.0
    // inches.
    f.cells.controllerFor(b)->setSelectedKeepingExistingSelection(true, true); // a click with Ctrl
    EXPECT_EQ(palette.currentCell(), b);
    EXPECT_DOUBLE_EQ(palette.cellX(), 4.0);

    // A refill would overwrite what the field shows now.
    palette.cellXTranslationField()->blockSignals(true);
    // 9 is a marker that matches neither cell. With signals blocked the palette doesn't take it
    // for an edit, and any refill would replace it with 4, so its survival proves that no refill
    // took place.
    palette.cellXTranslationField()->setValue(9);
    palette.cellXTranslationField()->blockSignals(false);
    f.cells.controllerFor(b)->setSelectedKeepingExistingSelection(true, true);
    EXPECT_EQ(palette.cellXTranslationField()->value(), 9) << "the represented cell again: nothing happens";
    f.cells.controllerFor(a)->setSelected(false);
    EXPECT_EQ(palette.currentCell(), b);
    EXPECT_EQ(palette.cellXTranslationField()->value(), 9) << "another cell deselected: nothing happens";

    f.cells.canvas().operations().deselectAll();
    EXPECT_EQ(palette.currentCell(), nullptr);
    EXPECT_TRUE(allEnabled(palette.controls(), false));
    EXPECT_TRUE(f.calls().isEmpty()) << "following the selection edits nothing";
}

TEST(MVXCellPropertiesViewControllerTest, ATypedPositionMovesEverySelectedCellInOneStep)
{
    CellPaletteFixture f;
    MVXCell *a = f.cells.addCell(QRectF(72, 36, 144, 108));
    MVXCell *b = f.cells.addCell(QRectF(288, 144, 72, 72));
    MVXCellPropertiesViewController &palette = f.palette();
    f.click(a);
    f.cells.controllerFor(b)->setSelected(true);

    CellPaletteFixture::type(palette.cellXTranslationField(), QStringLiteral("1.5"));
    // The typed position becomes a distance: 1.5 inches are 108 points, less the 72 where the
    // represented cell stands, gives 36. The other cell moves by that distance from 288 to 324 and
    // isn't placed at 108 itself.
    EXPECT_EQ(f.calls(), (QStringList{"begin", "moveSelectedCellsByDelta 36 0", "end"}));
    EXPECT_EQ(a->frame().topLeft(), QPointF(108, 36));
    EXPECT_EQ(b->frame().topLeft(), QPointF(324, 144)) << "every selected cell by the same distance";
    platform::UndoManager &undo = f.cells.model.undoManager();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Move Cells"));

    f.calls().clear();
    // Compared as numbers, not as text: 1.50 equals the 1.5 already shown, and 0.5 is the
    // unchanged top. Neither may leave an empty step in the undo history.
    CellPaletteFixture::type(palette.cellXTranslationField(), QStringLiteral("1.50"));
    CellPaletteFixture::type(palette.cellYTranslationField(), QStringLiteral("0.5"));
    EXPECT_TRUE(f.calls().isEmpty()) << "the values shown already send nothing";

    CellPaletteFixture::type(palette.cellYTranslationField(), QStringLiteral("1"));
    EXPECT_EQ(f.calls(), (QStringList{"begin", "moveSelectedCellsByDelta 0 36", "end"}));
    // Two undos for two edits, the vertical move first and then the horizontal one.
    undo.undo();
    undo.undo();
    EXPECT_EQ(a->frame().topLeft(), QPointF(72, 36));
    EXPECT_EQ(b->frame().topLeft(), QPointF(288, 144));
    EXPECT_DOUBLE_EQ(palette.cellX(), 1.0) << "undo refills the palette";
}

TEST(MVXCellPropertiesViewControllerTest, AWidthOfNothingKeepsTheWidthAndATinyOneBecomesFiftyPoints)
{
    CellPaletteFixture f;
    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 144, 108));
    MVXCellPropertiesViewController &palette = f.palette();
    f.click(cell);

    CellPaletteFixture::type(palette.cellWidthField(), QStringLiteral("0"));
    // A zero is sent on as it stands and means that this side keeps its size. The second number is
    // the height, which wasn't typed. As the frame doesn't change, the field has to be refilled,
    // or it would go on showing 0.
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCells 0 0", "end"}));
    EXPECT_EQ(cell->frame().width(), 144);
    EXPECT_DOUBLE_EQ(palette.cellWidth(), 2.0) << "refilled";

    platform::UndoManager &undo = f.cells.model.undoManager();
    f.calls().clear();
    CellPaletteFixture::type(palette.cellWidthField(), QStringLiteral("0.28")); // 20.16 points
    // 0.28 × 72 = 20.16 goes out unchanged while the cell ends at 50, so the smallest size is
    // enforced by the code that carries out the edit, not by the palette.
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCells 20.16 0", "end"}));
    EXPECT_EQ(cell->frame().width(), 50);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Change Cell Size"));
    undo.undo();
    EXPECT_EQ(cell->frame().width(), 144) << "one step";
    EXPECT_EQ(cell->frame().height(), 108);
}

TEST(MVXCellPropertiesViewControllerTest, AGalleryWrapTurnsByQuarterTurns)
{
    // Typed angles are rounded to the nearest quarter turn: 45 goes up to 90, 44.9 down to 0, and
    // 315 up to 360, which shows as 0. The rows for -50 and 405 are sent unrounded, and the field
    // shows them brought into one turn: -50 + 360 = 310 and 405 - 360 = 45.
    const struct
    {
        const char *typed;
        double sent;
        double shown;
    } cases[] = {
        {"130", 90, 90}, {"45", 90, 90}, {"44.9", 0, 0}, {"315", 360, 0}, {"-50", -50, 310}, {"405", 405, 45},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        CellPaletteFixture f;
        // Starting at 180 makes each row a real change. From 0, the row for 44.9 would end where
        // it began.
        MVXCell *cell = f.cells.addCell(QRectF(200, 200, 100, 100), nullptr, 180);
        MVXCellBorderSettings wrap;
        wrap.setBorderType(2);
        f.cells.model.inStep([&] { cell->setBorderSettings(wrap); });
        MVXCellPropertiesViewController &palette = f.palette();
        f.click(cell);
        ASSERT_TRUE(f.cells.controllerFor(cell)->hasGalleryWrap());
        EXPECT_EQ(palette.cellRotationField()->singleStep(), 90);

        CellPaletteFixture::type(palette.cellRotationField(), QString::fromLatin1(c.typed));
        EXPECT_EQ(f.calls(), (QStringList{"begin", QStringLiteral("rotateSelectedCells %1 0").arg(c.sent), "end"}));
        EXPECT_DOUBLE_EQ(palette.cellRotationField()->value(), c.shown);
    }

    CellPaletteFixture plain;
    MVXCell *cell = plain.cells.addCell(QRectF(200, 200, 100, 100));
    plain.palette();
    plain.click(cell);
    CellPaletteFixture::type(plain.palette().cellRotationField(), QStringLiteral("130"));
    EXPECT_EQ(plain.calls(), (QStringList{"begin", "rotateSelectedCells 130 0", "end"})) << "without a wrap as typed";
    EXPECT_EQ(plain.palette().cellRotationField()->singleStep(), 1);
    QTest::mouseClick(plain.palette().cellRotate90Degrees(), Qt::LeftButton);
    // The button adds 90 to the 130 typed before. mid(3) skips the begin, rotate and end of that
    // first edit.
    EXPECT_EQ(plain.calls().mid(3), (QStringList{"begin", "rotateSelectedCells 220 0", "end"}));
}

TEST(MVXCellPropertiesViewControllerTest, CellsThatMayNotBeMovedByHandDisableTheControls)
{
    {
        CellPaletteFixture f;
        f.cells.model.setLayoutKind(QStringLiteral("grid"));
        MVXCell *cell = f.cells.addCell(QRectF(72, 72, 144, 108), f.cells.model.addImage(QSize(40, 30)));
        f.palette();
        f.click(cell);
        // The palette does represent the cell, so the controls are off because of the layout and
        // not because nothing is selected. The second half makes the same check for the
        // placeholder.
        ASSERT_EQ(f.palette().currentCell(), cell);
        EXPECT_TRUE(allEnabled(f.palette().controls(), false)) << "a grid layout";
    }
    CellPaletteFixture f;
    MVXImage *image = f.cells.model.addImage(QSize(40, 30));
    f.cells.model.inStep([&] { image->setURL(MVXImage::placeholderImageURL()); });
    MVXCell *cell = f.cells.addCell(QRectF(72, 72, 144, 108), image);
    f.palette();
    f.click(cell);
    ASSERT_EQ(f.palette().currentCell(), cell);
    EXPECT_TRUE(allEnabled(f.palette().controls(), false)) << "the placeholder";
    EXPECT_EQ(f.palette().controls().size(), 12);
}

TEST(MVXCellPropertiesViewControllerTest, TheSizePopUpOffersTheUnitsSizesAndThePicturesOwn)
{
    CellPaletteFixture f;
    MVXCellPropertiesViewController &palette = f.palette();
    MVXMeasurementUtils *units = MVXMeasurementUtils::instance();
    units->setMeasurementToUse(MVXMeasurementUtils::Centimeters);
    // The two units share only tag 0, the picture's own size. The other rows change with the unit.
    EXPECT_EQ(offeredSizeTags(*palette.sizePopUpButton()), (QList<int>{0, 9, 10, 13, 20}));
    units->setMeasurementToUse(MVXMeasurementUtils::Inches);
    EXPECT_EQ(offeredSizeTags(*palette.sizePopUpButton()), (QList<int>{0, 3, 4, 5, 8}));

    MVXImage *picture = f.cells.model.addImage(QSize(200, 300));
    const QSizeF own = picture->originalSizeWithDefaultDPI(360);
    // A picture without a size would make the frames below meaningless, so the test stops here in
    // that case.
    ASSERT_GT(own.width(), 0);
    MVXCell *cell = f.cells.addCell(QRectF(QPointF(20, 20), own), picture);
    f.click(cell);
    const double w = own.width();
    const double h = own.height();
    // A size matches within a tolerance and in either orientation: 1.4 points off still counts as
    // the picture's own size, also with the sides swapped, while 1.6 off matches no row. 288 by
    // 432 points are 4 by 6 inches, the row with tag 4.
    const struct
    {
        QSizeF size;
        int tag;
    } cases[] = {
        {{w + 1.4, h - 1.4}, 0}, {{h - 1.4, w + 1.4}, 0}, {{w - 1.4, h + 1.4}, 0}, {{w + 1.6, h}, -1}, {{288, 432}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(c.size.width()).arg(c.size.height()).toStdString());
        f.cells.model.inStep([&] { cell->setFrameAndRotationAndZ(QRectF(QPointF(20, 20), c.size), 0, cell->zValue()); });
        const QComboBox &sizes = *palette.sizePopUpButton();
        // Without a current row currentData() is invalid and toInt() turns it into 0, which is the
        // tag of the picture's own size. The index is checked first to keep the two apart.
        EXPECT_EQ(sizes.currentIndex() < 0 ? -1 : sizes.currentData().toInt(), c.tag);
    }

    f.calls().clear();
    // The last case above already left tag 4 current, so choosing it again changes no index.
    // Calling changeCellSize() must send the size all the same.
    palette.sizePopUpButton()->setCurrentIndex(palette.sizePopUpButton()->findData(4));
    palette.changeCellSize();
    EXPECT_EQ(f.calls(), (QStringList{"begin", "resizeSelectedCellsToPredefinedSize 4 0", "end"}));
}
