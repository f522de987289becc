#include "DocumentWindowTest.h"

#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "editing/MVXCanvasSelection.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/kinds/MVXLayout.h"
#include "panels/palettes/MVXCellPropertiesViewController.h"
#include "widgets/accordion/MVXAccordionButtonCell.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/controls/MVXNamedImages.h"
#include "widgets/controls/MVXViewAnimator.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/UndoRegistrationBlocker.h"

#include <QAction>
#include <QColorSpace>
#include <QDoubleSpinBox>
#include <QImage>
#include <QToolButton>

namespace {

class CellPropertiesColumnTest : public DocumentWindowTest
{
protected:
    QString pictureFile(const QString &name)
    {
        const QString path = folder.filePath(name);
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // With a profile of its own, so that no profile is asked for.
        picture.setColorSpace(QColorSpace::SRgb);
        return picture.save(path) ? path : QString();
    }
    static QList<MVXCell *> cellsOf(MVXPersistentDocument *document)
    {
        QList<MVXCell *> cells;
        for (MVXPage *page : document->document()->pages())
            cells += page->cells();
        return cells;
    }
};

} // namespace

// The user's route: two pictures dropped on a free layout, both selected,
// a width typed into Cell properties resizes both, Ctrl+Z takes it back in one
// step; the column shows the sheet opened with its lock.
TEST_F(CellPropertiesColumnTest, ATypedWidthResizesEverySelectedCellAndUndoTakesItBack)
{
    MVXMeasurementUtils::instance()->setMeasurementToUse(MVXMeasurementUtils::Inches);
    MVXPersistentDocument *document = documents.newDocument();
    ASSERT_NE(document, nullptr);
    MVXMainWindowController *window = activate(document);
    ASSERT_NE(window, nullptr);
    layOutFreely(*document);
    settle();
    dropFiles(window, {pictureFile(QStringLiteral("one.png")), pictureFile(QStringLiteral("two.png"))});
    const QList<MVXCell *> cells = cellsOf(document);
    ASSERT_EQ(cells.size(), 2);

    MVXAccordionViewController *accordion = window->accordion();
    MVXCellPropertiesViewController *palette = window->cellPalette();
    ASSERT_TRUE(accordion && palette);
    MVXAccordionSheetController *sheet = accordion->sheetFor(palette);
    ASSERT_NE(sheet, nullptr);
    // The palettes below it come first on a first start: the user opens this one and locks it.
    QTest::mouseClick(sheet->accordionButton(), Qt::LeftButton);
    settle();
    MVXViewAnimator::shared().finishAll();
    QTest::mouseClick(sheet->lockButton(), Qt::LeftButton);
    EXPECT_TRUE(sheet->isOpened() && sheet->isLocked());

    MVXCellViewController *clicked = window->canvas()->controllerForCell(cells.first());
    clicked->selectWithShiftKeyPressedAndCmdKeyPressed(false, false);
    window->canvas()->controllerForCell(cells.last())->setSelected(true);
    settle();
    ASSERT_EQ(window->canvas()->selection().count(), 2);
    ASSERT_EQ(palette->currentCell(), cells.first());
    EXPECT_DOUBLE_EQ(palette->cellWidth(), cells.first()->frame().width() / 72.0);

    const QList<double> widthsBefore{cells.first()->frame().width(), cells.last()->frame().width()};
    QDoubleSpinBox *width = palette->cellWidthField();
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("1.5"));
    QTest::keyClick(width, Qt::Key_Return);
    settle();
    EXPECT_EQ(cells.first()->frame().width(), 108);
    EXPECT_EQ(cells.last()->frame().width(), 108) << "every selected cell";
    EXPECT_EQ(window->undoAction()->text(), QStringLiteral("&Undo Change Cell Size"));

    type(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(cells.first()->frame().width(), widthsBefore[0]);
    EXPECT_EQ(cells.last()->frame().width(), widthsBefore[1]) << "one step";
    EXPECT_DOUBLE_EQ(palette->cellWidth(), widthsBefore[0] / 72.0);

    // The column as the user sees it: the open sheet's bar active with its lock.
    MVXViewAnimator::shared().finishAll();
    const QImage column = accordion->grab().toImage();
    const QImage activeBar = MVXNamedImages::image(QStringLiteral("background-bars-active"));
    const QPoint barProbe = sheet->mapTo(accordion, QPoint(sheet->width() / 2, 2));
    EXPECT_EQ(column.pixelColor(barProbe), activeBar.pixelColor(activeBar.width() / 2, 2));
    EXPECT_TRUE(sheet->lockButton()->isVisible());
    EXPECT_EQ(sheet->lockButton()->x(), sheet->width() - 25);
    EXPECT_EQ(palette->mapTo(sheet, QPoint(0, 0)).y(), 37);
}

// With every sheet open the column is taller than the window and its scroll
// bar takes room from the sheets: each palette must still fit beside it, or
// its fields and units are cut off at the column's edge.
TEST_F(CellPropertiesColumnTest, EveryPaletteFitsBesideTheColumnsScrollBar)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    window->window()->resize(1100, 700);
    MVXAccordionViewController *accordion = window->accordion();
    ASSERT_NE(accordion, nullptr);
    for (MVXAccordionSheetController *sheet : accordion->sheetControllers()) {
        if (!sheet->isOpened())
            QTest::mouseClick(sheet->accordionButton(), Qt::LeftButton);
        settle();
        MVXViewAnimator::shared().finishAll();
        if (!sheet->isLocked())
            QTest::mouseClick(sheet->lockButton(), Qt::LeftButton);
    }
    settle();
    ASSERT_LT(accordion->viewport()->width(), accordion->width()) << "no scroll bar";
    for (MVXAccordionSheetController *sheet : accordion->sheetControllers()) {
        SCOPED_TRACE(sheet->controller()->metaObject()->className());
        EXPECT_LE(sheet->controller()->minimumSizeHint().width(), accordion->viewport()->width());
    }
}
