/*
 * Drops files on a document window and follows them through the import sheets into the document's
 * cells. One test picks PDF pages and reads their indexes back from the cells; the other closes
 * the window while a sheet is still up and expects window, sheet and document all to go.
 */
#include "DocumentWindowTest.h"
#include "ImportFiles.h"
#include "PickerProbes.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "widgets/import/MVXPagePickerWindowController.h"
#include "widgets/import/MVXProfilePickerWindowController.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace {

// Files dropped from the file manager on a page of a document window, which
// shows the import's sheets.
class DroppedFilesTest : public DocumentWindowTest
{
protected:
    // Gives null when no modal widget is up, when it is another kind of picker, or when it belongs
    // to another window.
    template<typename Picker>
    static Picker *pickerOn(QWidget *window)
    {
        auto *picker = qobject_cast<Picker *>(QApplication::activeModalWidget());
        return picker && picker->parentWidget() == window ? picker : nullptr;
    }

    ImportFiles files;
};

} // namespace

TEST_F(DroppedFilesTest, TheChosenPagesOfADroppedPDFBecomeCells)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    MVXPersistentDocument *document = documents.documents().first();
    dropFiles(window, {files.sixPagePDF()});
    auto *picker = pickerOn<MVXPagePickerWindowController>(window);
    ASSERT_NE(picker, nullptr);
    clickPages(*picker->imageBrowser(), {1, 4});
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    settle();

    QList<qint32> pages;
    for (MVXPage *page : document->document()->pages())
        for (MVXCell *cell : page->cells())
            pages << cell->imageContent()->image()->pageIndexValue();
    // Sorted because only the set of imported pages matters here, not the order in which the cells
    // hold them.
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, QList<qint32>({1, 4}));
}

TEST_F(DroppedFilesTest, AWindowClosedWhileAPickerIsUpImportsNothing)
{
    MVXMainWindowController *window = newWindow();
    ASSERT_NE(window, nullptr);
    dropFiles(window, {files.plainPicture("plain.png")});
    const QPointer<MVXProfilePickerWindowController> picker = pickerOn<MVXProfilePickerWindowController>(window);
    ASSERT_NE(picker, nullptr);
    // A choice is made but not confirmed, so the closing window has a pending import to discard.
    chooseProfile(*picker, ImportFiles::firstRGBName);

    const QPointer<MVXMainWindowController> closing = window;
    EXPECT_TRUE(window->close()) << "nothing was imported: nothing to save";
    // Both are QPointers, which turn null once their objects are destroyed; waiting on them checks
    // deletion and not mere hiding.
    ASSERT_TRUE(processEventsUntil([&] { return !closing && !picker; }));
    EXPECT_TRUE(documents.documents().isEmpty());
    settle();
}
