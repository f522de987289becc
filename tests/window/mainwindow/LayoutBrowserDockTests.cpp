/*
 * Works a document window's layout templates through simulated mouse clicks and key presses, not
 * direct calls. The section's layout says what the document holds, and the active tile and the
 * window's modified mark are checked beside it. Inputs are followed by settle() before the results
 * are read.
 */
#include "DocumentWindowTest.h"

#include "document/model/MVXDocument.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "panels/layouts/MVXLayoutBrowserViewController.h"
#include "widgets/accordion/MVXAccordionButtonCell.h"
#include "widgets/accordion/MVXAccordionSheetController.h"
#include "widgets/accordion/MVXAccordionViewController.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXViewAnimator.h"

namespace {

using LayoutBrowserDockTest = DocumentWindowTest;

} // namespace

// A new document's window offers its layout templates in the first sheet of
// the accordion at its right; a click on its title bar opens it, a click on a
// tile lays the document out anew, and Undo takes it back.
TEST_F(LayoutBrowserDockTest, ATileClickChangesTheLayoutAndUndoTakesItBack)
{
    MVXPersistentDocument *document = documents.newDocument();
    ASSERT_NE(document, nullptr);
    MVXMainWindowController *window = activate(document);
    ASSERT_NE(window, nullptr);
    MVXLayoutBrowserViewController *layouts = window->layoutBrowser();
    ASSERT_NE(layouts, nullptr);
    MVXAccordionViewController *accordion = window->accordion();
    MVXAccordionSheetController *sheet = accordion->sheetControllers().value(0);
    ASSERT_EQ(sheet, accordion->sheetFor(layouts));
    EXPECT_EQ(sheet->title(), QStringLiteral("Layouts"));
    settle();
    // Clicked just when closed, so the test holds whichever state the sheet starts in.
    if (!sheet->isOpened()) {
        QTest::mouseClick(sheet->accordionButton(), Qt::LeftButton);
        // Finishing animations and settling alternate, so that an animation begun while settling
        // is finished in the next round.
        for (int round = 0; round < 5; ++round) {
            accordion->animator().finishAll();
            settle();
        }
    }
    ASSERT_TRUE(sheet->isOpened());
    ASSERT_TRUE(layouts->isVisible());
    MVXSection *section = document->document()->currentSection();
    const QString first = section->layout()->name();
    EXPECT_EQ(layouts->collectionView()->activeItem(), 0);
    EXPECT_FALSE(window->isWindowModified()) << "showing the templates changes nothing";

    MVXModelledCollectionView &tiles = *layouts->collectionView();
    // The picture's rectangle is relative to its tile, so it is moved by the tile's corner: a 40
    // by 30 picture at (5, 5) in a tile at (100, 0) is clicked near (125, 20).
    QTest::mouseClick(tiles.viewport(), Qt::LeftButton, Qt::NoModifier,
                      tiles.tilePrototype().pictureRect.translated(tiles.frameForItemAtIndex(1).topLeft()).center());
    settle();
    EXPECT_EQ(section->layout()->name(), layouts->layoutForRow(1)->name());
    EXPECT_EQ(tiles.activeItem(), 1);
    EXPECT_TRUE(window->isWindowModified());

    type(window, Qt::Key_Z, Qt::ControlModifier);
    settle();
    // A single undo has to bring back both the layout and the active tile.
    EXPECT_EQ(section->layout()->name(), first);
    EXPECT_EQ(tiles.activeItem(), 0);
}
