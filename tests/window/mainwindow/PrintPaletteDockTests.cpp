/*
 * Tests the print palette in the right sidebar of real document windows over a configured printer.
 * Choices go through the palette's pop-ups as a user's would, and their effect is read elsewhere:
 * on the canvas's cut bar, in the column widths, or in a second window after the document was
 * saved and reopened. Each choice is settled before the next, as `choose` looks up its row by
 * title in what the pop-up holds at that moment.
 */
#include "window/mainwindow/MVXMainWindowController.h"

#include "P800WindowsTest.h"
#include "ProcessEventsUntil.h"

#include "canvas/MVXCanvasRoll.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/model/MVXDocument.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printers/media/MVXPrintMedia.h"
#include "panels/split/MVXSplitView.h"
#include "printers/papersources/MVXPaperSource.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "printpanel/settings/MVXPrintSettings.h"
#include "views/MVXAutocutBar.h"
#include "window/mainwindow/MVXMainWindowSidebars.h"


#include <QComboBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrintPaletteDockTest : public P800WindowsTest
{
protected:
    MVXMainWindowController *windowOf(MVXPersistentDocument *document) { return windows.activate(document); }
};

} // namespace

TEST_F(PrintPaletteDockTest, ThePaletteSitsAtTheRightAndARollBringsTheCutBar)
{
    MVXMainWindowController *window = windowOf(windows.documents.newDocument());
    ASSERT_TRUE(window);
    MVXPrintViewController *palette = window->printPalette();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(window->sidebars()->splitView()->widget(2)->isAncestorOf(palette)) << "in the right sidebar";
    EXPECT_TRUE(palette->isVisible());
    const MVXAutocutBar *bar = window->canvas()->roll().autocutBar();
    // isHidden tells whether the bar itself was hidden, whatever the state of the widgets around
    // it; isVisible would also be false for a bar inside a window not yet shown.
    EXPECT_TRUE(bar->isHidden());

    // The printer is picked first, so that the paper sources searched next belong to it. The bar
    // follows the source: shown for the roll, hidden again for the sheet feeder at the end.
    choose(palette->printerPopUp(), QStringLiteral("Studio P800 - Photo Black"));
    choose(palette->paperSourcePopUp(), QStringLiteral("Roll Paper"));
    EXPECT_FALSE(bar->isHidden());
    // In a window of the size a first window has, the bar gives way to the
    // sidebars, which keep their widths: narrower, they cut their palettes.
    windows.settle();
    // The columns are the left sidebar, the canvas and the right sidebar. Both sidebars must have
    // their exact widths, and the bar's minimum width must fit into what is left for the canvas: a
    // wider minimum would push the sidebars together.
    const QList<int> columns = window->sidebars()->splitView()->sizes();
    EXPECT_EQ(columns.value(0), MVXMainWindowSidebars::kLeftSidebarWidth);
    EXPECT_EQ(columns.value(2), MVXMainWindowSidebars::kRightSidebarWidth);
    EXPECT_LE(bar->minimumSizeHint().width(), columns.value(1));
    choose(palette->paperSourcePopUp(), QStringLiteral("Sheet Feeder"));
    EXPECT_TRUE(bar->isHidden());
}

// Saved with its print settings and opened again, the document shows them
// and counts as unedited, with nothing to undo.
TEST_F(PrintPaletteDockTest, AReopenedDocumentIsNotEdited)
{
    QTemporaryDir folder;
    const QUrl file = QUrl::fromLocalFile(folder.filePath(QStringLiteral("settings.folvio")));
    MVXPersistentDocument *document = windows.documents.newDocument();
    MVXPrintViewController *palette = windowOf(document)->printPalette();
    choose(palette->printerPopUp(), QStringLiteral("Studio P800 - Photo Black"));
    choose(palette->paperStockPopUp(), QStringLiteral("Epson Velvet Fine Art"));
    choose(palette->printQualityPopUp(), QStringLiteral("Fine"));
    choose(palette->paperSourcePopUp(), QStringLiteral("Sheet Feeder"));
    // The settings have to be on disk before the document closes, as the reopened one is read from
    // this file alone.
    ASSERT_TRUE(document->saveDocumentAs(file).ok());
    document->close();
    // Gives the closed document's window time to go before the same file is opened again.
    processEventsUntil([] { return false; });

    const platform::Result<MVXPersistentDocument *> reopened = windows.documents.openDocumentWithContentsOfURL(file);
    ASSERT_TRUE(reopened.ok());
    MVXMainWindowController *window = windowOf(*reopened);
    ASSERT_TRUE(window);
    // Taken anew from the second window; the earlier pointer belonged to the window that was
    // closed.
    palette = window->printPalette();
    EXPECT_EQ(palette->settings().selectedMedia()->mediaName(), QStringLiteral("Epson Velvet Fine Art"));
    EXPECT_EQ(palette->printQualityPopUp()->currentText(), QStringLiteral("Fine"));
    // The source's own name is compared here, which differs from the title "Sheet Feeder" that the
    // pop-up shows.
    EXPECT_EQ(palette->settings().selectedPaperSource()->name(), QStringLiteral("sheet"));
    // No page size was chosen above: A4 is what the document has without a choice.
    EXPECT_EQ(palette->pageSizePopUpButton()->currentText(), QStringLiteral("A4"));
    // Filling the palette from the file sets the same values a user would. Were that recorded as a
    // change, the document would be marked as edited and offer an undo right after opening.
    EXPECT_FALSE((*reopened)->isDocumentEdited());
    EXPECT_FALSE((*reopened)->undoManager()->canUndo());
}
