/*
 * Drives the page picker with simulated clicks and keys on image and PDF files, and checks what it
 * shows and what it hands back. The fixture keeps a visible window, and its helper turns paths
 * into candidates and opens a picker on that window. The tests then work through the picker's
 * buttons and grid. The outcome is read from the code carried by the finished signal and from the
 * index sets in the image array. Thumbnails arrive after the picker has opened, so tests that look
 * at pixels wait for them first.
 */
#include "widgets/import/MVXPagePickerWindowController.h"

#include "ImageFiles.h"
#include "ImportFiles.h"
#include "PickerProbes.h"

#include "widgets/import/MVXModalResponse.h"
#include "widgets/import/MVXPageCellDelegate.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class PagePickerTest : public ::testing::Test
{
protected:
    PagePickerTest()
    {
        window.resize(900, 700);
        window.show();
    }

    // The picker for `paths`, opened on the window as the importer opens it.
    std::unique_ptr<MVXPagePickerWindowController> openOn(const QStringList &paths)
    {
        QList<MVXImportedImage> candidates;
        for (const QString &path : paths)
            candidates << MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
        // The caller owns the picker. Held in a test's local variable, it is destroyed before the
        // fixture's window.
        auto picker = std::make_unique<MVXPagePickerWindowController>(candidates, &window);
        // QDialog::open() returns at once, unlike exec(), so the test can go on to click in the
        // open sheet.
        picker->open();
        return picker;
    }

    ImportFiles files;
    QWidget window;
};

} // namespace

TEST_F(PagePickerTest, OneFileReadsCancelAndOKAndShowsItsPagesUnselected)
{
    struct Case
    {
        const char *name;
        QString path;
        QStringList titles;
    };
    // Titles are listed in page order. The unreadable file expects none, yet its picker must still
    // open and accept OK.
    const Case cases[] = {
        {"framesAreNumbered", files.threeFrameTIFF(), {"1", "2", "3"}},
        {"pdfPagesByTheirLabels", files.twoPagePDF(), {"Cover", "1"}},
        {"pdfPagesWithoutLabelsAreNumbered", files.sixPagePDF(), {"i", "ii", "1", "2", "3", "4"}},
        {"unreadableFileShowsNoPages", files.path("gone.pdf"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto picker = openOn({c.path});
        EXPECT_EQ(picker->windowModality(), Qt::WindowModal);
        EXPECT_EQ(picker->backButton()->text(), "Cancel");
        EXPECT_EQ(picker->nextButton()->text(), "OK");
        EXPECT_EQ(picker->textField()->text(),
                  QString("The file '%1' contains multiple pages. Please select the pages which you would like to "
                          "import.")
                      .arg(QFileInfo(c.path).fileName()));
        EXPECT_EQ(titlesOf(*picker->imageBrowser()), c.titles);
        EXPECT_TRUE(picker->imageBrowser()->selectionModel()->selectedIndexes().isEmpty());

        // OK without a selection chooses no page.
        QSignalSpy finished(picker.get(), &QDialog::finished);
        // The spy records only what is emitted after it was made, so it has to exist before this
        // click.
        QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
        // An assertion that stops the test, because first() below needs an entry in the list.
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), MVXModalResponseStop);
        EXPECT_EQ(picker->imageArray().first().indexSet(), MVXImportedImage::IndexSet{});
        EXPECT_FALSE(picker->isVisible());
    }
}

TEST_F(PagePickerTest, NextAndBackStepThroughTheFilesKeepingEachChoice)
{
    const auto picker = openOn({files.sixPagePDF(), files.threeFrameTIFF(), files.twoPagePDF()});
    QListView *grid = picker->imageBrowser();
    // The tester checks the model as it changes from file to file; in Fatal mode a breach of the
    // model rules ends the test program.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy finished(picker.get(), &QDialog::finished);
    const auto buttons = [&] { return picker->backButton()->text() + "|" + picker->nextButton()->text(); };

    EXPECT_EQ(buttons(), "Cancel|Next");
    // The clicks hold Control, so the second adds to the first and rows 1 and 3 both end up
    // selected.
    clickPages(*grid, {1, 3});
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    EXPECT_EQ(buttons(), "Back|Next");
    EXPECT_EQ(titlesOf(*grid), QStringList({"1", "2", "3"}));
    EXPECT_EQ(selectedRows(*grid), QSet<int>()) << "a file shown for the first time has no page selected";
    clickPages(*grid, {0, 2});

    QTest::mouseClick(picker->backButton(), Qt::LeftButton);
    EXPECT_EQ(buttons(), "Cancel|Next");
    // Row 3 does not exist in the three-frame file shown just before, so this selection must have
    // been restored from the first file's own choice.
    EXPECT_EQ(selectedRows(*grid), QSet<int>({1, 3}));
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    EXPECT_EQ(selectedRows(*grid), QSet<int>({0, 2})) << "Back kept the choice of the file left";
    // Leads to the third and last file, where the button turns from Next to OK. Nothing is
    // selected there, which is why its index set is empty at the end.
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    EXPECT_EQ(buttons(), "Back|OK");
    EXPECT_TRUE(finished.isEmpty());

    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), MVXModalResponseStop);
    // The candidates come back in the order in which they were opened, so chosen[0] is the
    // six-page PDF.
    const QList<MVXImportedImage> chosen = picker->imageArray();
    ASSERT_EQ(chosen.size(), 3);
    EXPECT_EQ(chosen[0].indexSet(), MVXImportedImage::IndexSet({1, 3}));
    EXPECT_EQ(chosen[1].indexSet(), MVXImportedImage::IndexSet({0, 2}));
    EXPECT_EQ(chosen[2].indexSet(), MVXImportedImage::IndexSet{});
}

TEST_F(PagePickerTest, CancelAndEscapeOnTheFirstFileEndTheSheetAsCancelled)
{
    // Two files are opened, so the first is not also the last. Both ways out must finish once with
    // the same code.
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        const auto picker = openOn({files.twoPagePDF(), files.threeFrameTIFF()});
        QSignalSpy finished(picker.get(), &QDialog::finished);
        // The key goes to the grid, not to the dialog, so this also checks that the view does not
        // swallow Escape.
        if (escape)
            QTest::keyClick(picker->imageBrowser(), Qt::Key_Escape);
        else
            QTest::mouseClick(picker->backButton(), Qt::LeftButton);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished.first().first().toInt(), MVXModalResponseAbort);
    }
}

// The page picker as a user sees it, saved beside the test program for a
// look; the assertions are probes.
TEST_F(PagePickerTest, ScreenshotOfSixPagesWithTheSecondAndFourthSelected)
{
    const auto picker = openOn({files.sixPagePDF()});
    QListView *grid = picker->imageBrowser();
    clickPages(*grid, {1, 3});
    ASSERT_TRUE(waitForThumbnails(*grid));
    // RGB32 has no transparency, so each pixel reads as an opaque colour and can be compared with
    // the palette's highlight.
    const QImage shot = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QDir::current().filePath("page-picker-six-pages.png"));

    // The cast is unchecked: it relies on the picker giving its grid this delegate. The delegate
    // is needed to learn where in a cell the picture lies.
    const MVXPageCellDelegate &cells = *static_cast<MVXPageCellDelegate *>(grid->itemDelegate());
    const QColor highlight = grid->palette().color(QPalette::Highlight);
    for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = grid->model()->index(row, 0);
        const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
        // 200 × 300 points fit into the 128-pixel square.
        EXPECT_EQ(thumbnail.deviceIndependentSize().toSize(), QSize(85, 128));
        // visualRect() is in viewport coordinates and the shot is of the viewport, so the
        // rectangle can index the picture directly as long as one point is one pixel.
        const QRect square = cells.imageRect(grid->visualRect(index));
        EXPECT_TRUE(sameColour(shot.pixelColor(square.center()), ImportFiles::pageColours.at(row)))
            << shot.pixelColor(square.center()).name().toStdString();
        // Probes the selection frame left of the square, at half its height. With a frame 4 wide
        // and a square starting at 20, x would be 20 - 1 - 2 - 1 = 16.
        const QColor frame = shot.pixelColor(square.left() - 1 - MVXPageCellDelegate::kSelectionFrame / 2 - 1,
                                             square.center().y());
        // Checks both directions: rows 1 and 3 must show the highlight, and the other four must
        // not.
        EXPECT_EQ(frame == highlight, row == 1 || row == 3) << frame.name().toStdString();
    }
}

TEST_F(PagePickerTest, FramesAreShownReducedToTheCellNeverAtFullSize)
{
    const auto picker = openOn({files.threeFrameTIFF()});
    QListView *grid = picker->imageBrowser();
    ASSERT_TRUE(waitForThumbnails(*grid));
    const MVXPageCellDelegate &cells = *static_cast<MVXPageCellDelegate *>(grid->itemDelegate());
    const QImage shot = grid->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = grid->model()->index(row, 0);
        // 640 × 480 pixels come as 128 × 96.
        EXPECT_EQ(index.data(Qt::DecorationRole).value<QImage>().deviceIndependentSize().toSize(), QSize(128, 96));
        const QRect square = cells.imageRect(grid->visualRect(index));
        // Frame 0 is gray 0, frame 1 is 40 and frame 2 is 80, so a thumbnail in the wrong cell
        // fails.
        EXPECT_EQ(qGray(shot.pixel(square.center())), 40 * row);
    }
}

TEST_F(PagePickerTest, AFileOfThousandsOfPagesMakesOnlyTheThumbnailsShown)
{
    const QString many = files.path("many.tif");
    ASSERT_TRUE(ImageFiles::writeTIFF(many, QList<QSize>(3000, QSize(8, 8))));
    const auto picker = openOn({many});
    QListView *grid = picker->imageBrowser();
    QSet<int> arrived;
    // Connected before the grid is painted below, so that rows arriving from then on are counted.
    // One signal may cover a range, with both ends included.
    QObject::connect(grid->model(), &QAbstractItemModel::dataChanged, grid,
                     [&](const QModelIndex &first, const QModelIndex &last) {
                         for (int row = first.row(); row <= last.row(); ++row)
                             arrived.insert(row);
                     });
    ASSERT_EQ(grid->model()->rowCount(), 3000);
    // Painting the viewport makes the view ask for the data of the cells on the screen.
    grid->viewport()->grab();
    const QSet<int> shown = visibleRows(*grid);
    ASSERT_FALSE(shown.isEmpty());
    // Waits until the visible rows are a subset of those that arrived; others may have arrived
    // too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived.contains(shown); }, 30000));
    EXPECT_LT(arrived.size(), 3000);
    // The opposite inclusion: a row that arrived without being visible fails here.
    EXPECT_TRUE(visibleRows(*grid).contains(arrived)) << "only pages on the screen were made";
}
