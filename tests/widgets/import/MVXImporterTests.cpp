/*
 * Runs imports and checks which candidates they deliver, in what order, and when the importer asks
 * for pages or profiles. ImportRun logs both blocks as strings: the candidates, spelled out by
 * described(), and "completion". An import that needs no sheet ends within the call; otherwise the
 * page picker comes first, then the profile picker, which the tests drive with mouse clicks.
 * Cancelling either sheet leaves only "completion", while destroying the importer leaves no event
 * at all.
 */
#include "widgets/import/MVXImporter.h"

#include "ImageFiles.h"
#include "ImportFiles.h"
#include "PdfFixture.h"
#include "PickerProbes.h"

#include "widgets/import/MVXPagePickerWindowController.h"
#include "widgets/import/MVXProfilePickerWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// "a.jpg{0} six.pdf{1,3:gray.icc}": each candidate's file, and its chosen
// pages with the file name of the profile assigned to each.
QString described(const QList<MVXImportedImage> &candidates)
{
    QStringList files;
    for (const MVXImportedImage &candidate : candidates) {
        QStringList pages;
        // A candidate without an index set is written with empty braces, like one with an empty
        // set.
        for (const quint32 page : candidate.indexSet().value_or(MVXImportedImage::IndexSet{})) {
            const QString profile = candidate.profilePathForIndex(page);
            pages << QString::number(page) + (profile.isEmpty() ? QString() : ":" + QFileInfo(profile).fileName());
        }
        files << candidate.url().fileName() + "{" + pages.join(",") + "}";
    }
    return files.join(" ");
}

// One import as an owner runs it: the owner holds the importer and drops it
// in the completion block. Records what the blocks were given, in order.
class ImportRun
{
public:
    void start(const QStringList &paths, QWidget *window)
    {
        // The importer is stored before the import starts because the blocks can run before
        // processImagePaths returns; the completion block then has a pointer to reset. Both blocks
        // capture this object, so it has to outlive the import.
        importer = std::make_shared<MVXImporter>();
        importer->processImagePaths(
            paths, window, [this](const QList<MVXImportedImage> &candidates) { events << described(candidates); },
            [this] {
                events << "completion";
                // Releases the importer from inside its own block, so the importer has to
                // withstand losing its owner at that point.
                importer.reset();
            });
    }

    std::shared_ptr<MVXImporter> importer;
    QStringList events;
};

// Null when no modal widget is up or when it is of another type, so it also tells which of the two
// sheets is showing.
template<typename Picker>
Picker *pickerUp()
{
    return qobject_cast<Picker *>(QApplication::activeModalWidget());
}

class ImporterTest : public ::testing::Test
{
protected:
    ImporterTest()
    {
        window.resize(900, 700);
        window.show();
    }

    // Members are destroyed in reverse order: the run and its importer go first, then the window
    // that is the sheets' parent, and the files last.
    ImportFiles files;
    QWidget window;
    ImportRun run;
};

} // namespace

TEST_F(ImporterTest, FilesThatNeedNoSheetAreImportedBeforeTheCallReturns)
{
    QDir(files.path({})).mkdir("folder");
    // A FIFO with a picture's name: reading it would block for lack of a writer, so it has to be
    // skipped without being opened that way.
    ASSERT_TRUE(ImageFiles::makeFifo(files.path("pipe.jpg")));
    QFile notes(files.path("notes.jpg"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("not a picture") > 0);
    notes.close();
    PdfFixture noPages;
    ASSERT_TRUE(noPages.write(files.path("empty.pdf")));
    QImage gray(30, 20, QImage::Format_Grayscale8);
    gray.fill(90);
    ASSERT_TRUE(gray.save(files.path("gray.png")));
    // Stays set for all cases, while the RGB default is set anew for each one.
    ImportFiles::setDefaultGrayProfile(files.grayProfile());

    struct Case
    {
        const char *name;
        QStringList paths;
        QString defaultRGB;
        QStringList events;
    };
    // Building the table writes the pictures, so they exist before the first import. Events show
    // an assigned profile after a colon: plain.png gets the default, while d.jpg keeps its
    // embedded profile and shows none. When no file is usable, the candidates block is not called
    // at all and only "completion" is logged.
    const Case cases[] = {
        {"threeWithEmbeddedProfiles",
         {files.profiledPicture("a.jpg"), files.profiledPicture("b.jpg"), files.profiledPicture("c.png")},
         {},
         {"a.jpg{0} b.jpg{0} c.png{0}", "completion"}},
        {"withoutProfileTheDefaultIsAssigned",
         {files.plainPicture("plain.png"), files.profiledPicture("d.jpg")},
         files.secondRGBProfile(),
         {"plain.png{0:second-rgb.icc} d.jpg{0}", "completion"}},
        {"grayTakesTheGrayDefault",
         {files.path("pipe.jpg"), files.path("gray.png")},
         {},
         {"gray.png{0:gray.icc}", "completion"}},
        {"nothing", {}, {}, {"completion"}},
        {"unreadableMissingFifoFolderAndNoPages",
         {files.path("notes.jpg"), files.path("gone.jpg"), files.path("pipe.jpg"), files.path("folder"),
          files.path("empty.pdf")},
         {},
         {"completion"}},
        {"unreadableFilesAreLeftOut",
         {files.path("notes.jpg"), files.profiledPicture("e.jpg"), files.path("gone.jpg")},
         {},
         {"e.jpg{0}", "completion"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImportFiles::setDefaultRGBProfile(c.defaultRGB);
        ImportRun once;
        once.start(c.paths, &window);
        EXPECT_EQ(once.events, c.events);
        EXPECT_EQ(once.importer, nullptr) << "the owner let go in the completion block";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no sheet";
    }
}

TEST_F(ImporterTest, MultiPageFilesComeAfterTheSinglePageFilesOnceTheirPagesAreChosen)
{
    // The picture is passed second but delivered first; the two PDFs keep their order among
    // themselves.
    run.start({files.twoPagePDF(), files.profiledPicture("b.png"), files.sixPagePDF()}, &window);
    auto *picker = pickerUp<MVXPagePickerWindowController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), &window);
    EXPECT_TRUE(run.events.isEmpty()) << "nothing before the sheet ends";
    EXPECT_EQ(titlesOf(*picker->imageBrowser()), QStringList({"Cover", "1"}));

    clickPages(*picker->imageBrowser(), {1});
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    // The same picker now shows the second PDF. The pages are clicked as 5, then 0, but delivered
    // in ascending order.
    clickPages(*picker->imageBrowser(), {5, 0});
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    EXPECT_EQ(run.events, QStringList({"b.png{0} two.pdf{1} six.pdf{0,5}", "completion"}))
        << "PDF pages name their profile: no profile is asked for";
    EXPECT_EQ(run.importer, nullptr);
    // No event loop runs here, so deferred deletions have to be delivered by hand before the
    // picker can be expected gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pickerUp<MVXPagePickerWindowController>(), nullptr);
}

TEST_F(ImporterTest, AMultiPageFileOfWhichNoPageWasChosenIsLeftOut)
{
    // With a gray default the frames need no profile sheet, so the run ends with the page picker.
    ImportFiles::setDefaultGrayProfile(files.grayProfile());
    run.start({files.twoPagePDF(), files.threeFrameTIFF()}, &window);
    auto *picker = pickerUp<MVXPagePickerWindowController>();
    ASSERT_NE(picker, nullptr);
    // Next without a selection skips the PDF and moves on to the TIFF's frames.
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    clickPages(*picker->imageBrowser(), {0, 2});
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    EXPECT_EQ(run.events, QStringList({"frames.tif{0:gray.icc,2:gray.icc}", "completion"}));

    // With no page chosen at all there is nothing to import.
    ImportRun none;
    none.start({files.twoPagePDF()}, &window);
    ASSERT_NE(pickerUp<MVXPagePickerWindowController>(), nullptr);
    QTest::mouseClick(pickerUp<MVXPagePickerWindowController>()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(none.events, QStringList{"completion"});
}

TEST_F(ImporterTest, CancellingThePagePickerImportsNothingNotEvenTheSinglePageFiles)
{
    run.start({files.profiledPicture("a.jpg"), files.twoPagePDF()}, &window);
    auto *picker = pickerUp<MVXPagePickerWindowController>();
    ASSERT_NE(picker, nullptr);
    // Selects a page first, so that cancelling has to discard a real choice as well as a.jpg,
    // which needed no sheet.
    clickPages(*picker->imageBrowser(), {0});
    QTest::mouseClick(picker->backButton(), Qt::LeftButton);
    EXPECT_EQ(run.events, QStringList{"completion"});
}

TEST_F(ImporterTest, AnImporterThatGoesWhileItsPickerIsUpClosesItAndRunsNoBlock)
{
    run.start({files.twoPagePDF()}, &window);
    // A QPointer, because the picker may be deleted at once or only later; the checks below allow
    // both, but it must not be visible in between.
    const QPointer<MVXPagePickerWindowController> picker = pickerUp<MVXPagePickerWindowController>();
    ASSERT_NE(picker, nullptr);
    run.importer.reset();
    EXPECT_FALSE(picker && picker->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picker, nullptr);
    // Not even "completion" is logged: an owner that drops the importer gets no further call.
    EXPECT_TRUE(run.events.isEmpty());
}

TEST_F(ImporterTest, PagesWithoutAProfileOrAUsableDefaultAreAskedForInTheProfilePicker)
{
    // A default that is not installed is no use.
    ImportFiles::setDefaultRGBProfile(files.path("gone.icc"));
    run.start({files.profiledPicture("a.jpg"), files.plainPicture("plain.png"), files.plainPicture("b.jpg")},
              &window);
    auto *picker = pickerUp<MVXProfilePickerWindowController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->parentWidget(), &window);
    EXPECT_TRUE(run.events.isEmpty());
    EXPECT_EQ(described(picker->imageSet()), "plain.png{0} b.jpg{0}") << "a.jpg has its own profile";

    // The choice goes to plain.png, the first in the set. The first Next moves on to b.jpg, which
    // stays at None, and the second ends the sheet.
    chooseProfile(*picker, ImportFiles::secondRGBName);
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    QTest::mouseClick(picker->nextButton(), Qt::LeftButton);
    // Files that went through the profile sheet take their place after a.jpg, in the order in
    // which they were passed.
    EXPECT_EQ(run.events, QStringList({"a.jpg{0} plain.png{0:second-rgb.icc} b.jpg{0}", "completion"}))
        << "a page left at None is imported without a profile";
    EXPECT_EQ(run.importer, nullptr);
}

TEST_F(ImporterTest, CancellingTheProfilePickerImportsNothing)
{
    // Without a gray default the chosen frames have no profile to fall back on, which brings up
    // the second sheet.
    ImportFiles::setDefaultGrayProfile({});
    run.start({files.profiledPicture("a.jpg"), files.threeFrameTIFF()}, &window);
    auto *pages = pickerUp<MVXPagePickerWindowController>();
    ASSERT_NE(pages, nullptr);
    clickPages(*pages->imageBrowser(), {0, 2});
    QTest::mouseClick(pages->nextButton(), Qt::LeftButton);
    auto *profiles = pickerUp<MVXProfilePickerWindowController>();
    ASSERT_NE(profiles, nullptr);
    // Both chosen frames stay together in one candidate, and the frame that was not chosen is not
    // asked about.
    EXPECT_EQ(described(profiles->imageSet()), "frames.tif{0,2}");
    chooseProfile(*profiles, ImportFiles::grayName);
    // Cancelling here also drops a.jpg and the pages already confirmed in the first sheet.
    QTest::mouseClick(profiles->backButton(), Qt::LeftButton);
    EXPECT_EQ(run.events, QStringList{"completion"});
}
