/*
 * Drives the profile picker, which goes through the chosen pages of its candidates one at a time
 * and offers colour profiles for the page shown. The fixture opens it on a visible window and
 * supplies helpers that step between pages and write the buttons and the pop-up as text. Pictures
 * arrive after the click that asks for them, so opening and stepping both wait until the image
 * view holds a different pixmap. Tests then compare the texts, the current page and the profile
 * path stored for a page.
 */
#include "widgets/import/MVXProfilePickerWindowController.h"

#include "ImportFiles.h"
#include "PickerProbes.h"

#include "widgets/import/MVXModalResponse.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ProfilePickerTest : public ::testing::Test
{
protected:
    ProfilePickerTest()
    {
        window.resize(900, 700);
        window.show();
    }

    // The picker for `candidates` (path and chosen pages), opened on the
    // window as the importer opens it, once it shows the first page.
    std::unique_ptr<MVXProfilePickerWindowController>
    openOn(const QList<std::pair<QString, MVXImportedImage::IndexSet>> &candidates)
    {
        QList<MVXImportedImage> set;
        for (const auto &[path, pages] : candidates) {
            set << MVXImportedImage::importWithURL(QUrl::fromLocalFile(path));
            // Only the pages in this set are gone through; the others in the file are skipped.
            set.last().setIndexSet(pages);
        }
        auto picker = std::make_unique<MVXProfilePickerWindowController>(set, &window);
        picker->open();
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so cannot
        // stand in a function that returns the picker. A null pixmap has cache key 0, so 0 waits
        // for the first picture.
        EXPECT_TRUE(waitForPage(*picker, 0));
        return picker;
    }

    // Waits until the picker shows a picture other than the one `shown`
    // names (a pixmap's cache key; 0: none yet).
    static bool waitForPage(MVXProfilePickerWindowController &picker, qint64 shown)
    {
        // Runs the event loop while waiting and returns false after 30 seconds without a new
        // picture.
        return QTest::qWaitFor([&] { return picker.imageView()->pixmap().cacheKey() != shown; }, 30000);
    }
    // Clicks `button` and waits for the page it leads to.
    static bool step(MVXProfilePickerWindowController &picker, QPushButton *button)
    {
        // Read before the click: if the new picture came during the click, a key read later would
        // already be the new one and the wait would run out.
        const qint64 shown = picker.imageView()->pixmap().cacheKey();
        QTest::mouseClick(button, Qt::LeftButton);
        return waitForPage(picker, shown);
    }

    // The pop-up's items, the current one in brackets, separators as "-".
    static QStringList menuOf(const MVXProfilePickerWindowController &picker)
    {
        const QComboBox *popup = picker.profilePopup();
        QStringList items;
        for (int item = 0; item < popup->count(); ++item) {
            // Separators have no text, which is how they are told from real items.
            const QString title = popup->itemText(item).isEmpty() ? QStringLiteral("-") : popup->itemText(item);
            items << (item == popup->currentIndex() ? "[" + title + "]" : title);
        }
        return items;
    }
    QString buttons(const MVXProfilePickerWindowController &picker) const
    {
        return picker.backButton()->text() + "|" + picker.nextButton()->text();
    }

    ImportFiles files;
    QWidget window;
};

} // namespace

TEST_F(ProfilePickerTest, OnePageReadsCancelAndOKAndNamesTheFileWithoutAPageNumber)
{
    const auto picker = openOn({{files.plainPicture("plain.png"), {0}}});
    EXPECT_EQ(buttons(*picker), "Cancel|OK");
    EXPECT_EQ(picker->textField()->text(),
              "The file 'plain.png' does not have an embedded color profile. Please select a profile from the list.");
    // An RGB picture is offered the RGB profiles only. "None" stands last and is current until a
    // profile is chosen.
    EXPECT_EQ(menuOf(*picker), QStringList({"Test RGB One", "Test RGB Two", "-", "[None]"}));
    EXPECT_TRUE(picker->profilePopup()->isEnabled());

    // OK without a choice leaves the page without a profile.
    QSignalSpy finished(picker.get(), &QDialog::finished);
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), MVXModalResponseStop);
    // QString() equals any empty string, so this holds for a null and for an empty path.
    EXPECT_EQ(picker->imageSet().first().profilePathForIndex(0), QString());
}

// The profile picker as a user sees it, saved beside the test program for a
// look; the assertions are probes.
TEST_F(ProfilePickerTest, ScreenshotOfTheChosenFramesOfATIFFNamedByTheirNumbers)
{
    // Frame 1 is left out, so the step from the first page must jump over it.
    const auto picker = openOn({{files.threeFrameTIFF(), {0, 2}}});
    picker->grab().save(QDir::current().filePath("profile-picker-tiff.png"));
    const auto centre = [&] {
        const QImage shown = picker->imageView()->pixmap().toImage();
        // 640 × 480 pixels fit the view exactly.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), picker->imageView()->size());
        return qGray(shown.pixel(shown.width() / 2, shown.height() / 2));
    };
    EXPECT_EQ(buttons(*picker), "Cancel|Next");
    // The number is the page's place in the file counted from 1: index 0 reads "Page 1" and index
    // 2 below reads "Page 3", although it is the second page shown.
    EXPECT_EQ(picker->textField()->text(), "Page 1 of the file 'frames.tif' does not have an embedded color profile. "
                                           "Please select a profile from the list.");
    EXPECT_EQ(menuOf(*picker), QStringList({"Test Gray", "-", "[None]"}));
    EXPECT_EQ(centre(), 0);

    ASSERT_TRUE(step(*picker, picker->nextButton()));
    EXPECT_EQ(buttons(*picker), "Back|OK");
    EXPECT_EQ(picker->textField()->text(), "Page 3 of the file 'frames.tif' does not have an embedded color profile. "
                                           "Please select a profile from the list.");
    // The frames' grays rise by 40, so 80 is frame 2; the skipped frame 1 would give 40.
    EXPECT_EQ(centre(), 80);
}

TEST_F(ProfilePickerTest, BackOnTheSecondCandidateShowsTheLastChosenPageOfTheFirst)
{
    const auto picker =
        openOn({{files.threeFrameTIFF(), {0, 2}}, {files.plainPicture("plain.png"), {0}}});
    // The pages of both candidates form one sequence: frame 0, frame 2, then the PNG. Two steps
    // therefore reach the last page.
    ASSERT_TRUE(step(*picker, picker->nextButton()));
    ASSERT_TRUE(step(*picker, picker->nextButton()));
    EXPECT_EQ(picker->currentImage()->url().fileName(), "plain.png");
    EXPECT_EQ(buttons(*picker), "Back|OK");

    ASSERT_TRUE(step(*picker, picker->backButton()));
    EXPECT_EQ(picker->currentImage()->url().fileName(), "frames.tif");
    // Back enters the earlier file at the end of its set {0, 2}, not at its first page.
    EXPECT_EQ(picker->currentPage(), 2u);
    EXPECT_EQ(buttons(*picker), "Back|Next");
    EXPECT_EQ(menuOf(*picker), QStringList({"Test Gray", "-", "[None]"}));

    ASSERT_TRUE(step(*picker, picker->backButton()));
    EXPECT_EQ(picker->currentPage(), 0u);
    QSignalSpy finished(picker.get(), &QDialog::finished);
    // A plain click, not step(): on the first page this button cancels, so no new picture would
    // come to wait for.
    QTest::mouseClick(picker->backButton(), Qt::LeftButton);
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), MVXModalResponseAbort);
}

TEST_F(ProfilePickerTest, AChoiceIsAssignedAtOnceAndTheLastItemRemovesIt)
{
    const auto picker =
        openOn({{files.plainPicture("plain.png"), {0}}, {files.plainPicture("other.jpg"), {0}}});
    // The current item is "None" at index 3. The arrow key passes over the separator at 2 and
    // lands on index 1. No button has been clicked when the path is checked.
    chooseProfile(*picker, "Test RGB Two");
    EXPECT_EQ(picker->imageSet().first().profilePathForIndex(0), files.secondRGBProfile());

    // Coming back shows the assignment checked.
    ASSERT_TRUE(step(*picker, picker->nextButton()));
    // The second candidate still stands at "None", so the choice went only to the page that was
    // shown.
    EXPECT_EQ(menuOf(*picker), QStringList({"Test RGB One", "Test RGB Two", "-", "[None]"}));
    ASSERT_TRUE(step(*picker, picker->backButton()));
    EXPECT_EQ(menuOf(*picker), QStringList({"Test RGB One", "[Test RGB Two]", "-", "None"}));

    chooseProfile(*picker, "None");
    EXPECT_EQ(picker->imageSet().first().profilePathForIndex(0), QString());
}

TEST_F(ProfilePickerTest, AnEmbeddedProfileIsTheLastItemAndTheDefaultIsCheckedWithoutBeingAssigned)
{
    // Set before the picker opens, so that the default is known when the first menu is built.
    ImportFiles::setDefaultRGBProfile(files.firstRGBProfile());
    const auto picker = openOn({{files.profiledPicture("profiled.jpg"), {0}}});
    EXPECT_EQ(menuOf(*picker), QStringList({"[Test RGB One]", "Test RGB Two", "-", "Profile Embedded in Image"}));
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    // Being checked in the menu is not an assignment: the default stood selected when OK was
    // clicked, and still no path is stored.
    EXPECT_EQ(picker->imageSet().first().profilePathForIndex(0), QString()) << "the page keeps its own profile";
}

TEST_F(ProfilePickerTest, WithoutAnInstalledProfileOfTheModelTheMenuIsEmpty)
{
    // Stops the test if the file cannot be removed, since the menu would then still offer the gray
    // profile.
    ASSERT_TRUE(QFile::remove(files.grayProfile()));
    const auto picker = openOn({{files.threeFrameTIFF(), {1}}});
    // The frame is gray, so the RGB profiles do not count. The menu then lacks even the separator
    // and "None".
    EXPECT_EQ(menuOf(*picker), QStringList());
    EXPECT_FALSE(picker->profilePopup()->isEnabled());
}
