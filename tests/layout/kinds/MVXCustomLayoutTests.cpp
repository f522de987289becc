/*
 * Exercises layouts made of fixed slots, both as the layout of a document and as templates kept in
 * the user defaults. Document tests add images or cells, apply slots through useCustom and check
 * which cells were kept, moved or deleted. Template tests build layouts in a scratch context
 * through makeCustom and compare them with the stored array that userLayouts reads. The remaining
 * tests cover which page sizes a template fits and the placeholder rectangles it hands out.
 */
#include "LayoutKindFixture.h"

#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXCellDefinition.h"
#include "layout/kinds/MVXCustomLayout.h"
#include "layout/templates/MVXLayoutManager.h"

#include "platform/SettingsFileCheck.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include "NotificationRecorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ostream>
#include <string>

namespace {

// One slot for each of the image indexes 0 to 2, so a page takes three images; only the last slot
// is rotated.
const QVariantList threeSlots = {slot(0, 200, 150, 10, 20), slot(1, 200, 150, 300, 20),
                                 slot(2, 150, 100, 10, 300, 90)};

// The paper is recorded in the template and decides which pages it fits; pass a zero size to have
// that judged by the slots instead.
QVariantMap customTemplate(const QVariantList &definitions, const QSizeF &paper = a4)
{
    return {{"kind", "custom"},
            {"name", "mine"},
            {"identifier", "custom_layout_mine"},
            {"usedForPageWidth", paper.width()},
            {"usedForPageHeight", paper.height()},
            {"cellDefinitions", definitions}};
}

// Reads the array from the defaults each time, so a list fetched before a rename or deletion has
// to be fetched again.
QVariantList userLayouts()
{
    return MVXLayoutManager::defaultsPlistArrayWithName(MVXUserLayoutsKey);
}

class CustomLayoutTest : public LayoutKindTest
{
protected:
    MVXCustomLayout *useCustom(const QVariantList &definitions)
    {
        // The cast is unchecked and relies on customTemplate setting the kind to "custom". A null
        // from useLayout stays null.
        return static_cast<MVXCustomLayout *>(useLayout(customTemplate(definitions)));
    }
    MVXCustomLayout *makeCustom(const QVariantMap &values)
    {
        // Dereferences the result directly, so `values` must be acceptable to the layout and name
        // the kind "custom".
        return static_cast<MVXCustomLayout *>(*MVXLayout::insertInManagedObjectContextWithValues(&scratch, values));
    }

    // Apart from the document's context, so a template can be built and examined without becoming
    // the section's layout.
    store::ManagedObjectContext scratch{gen::documentModel()};
};

struct SlotRow
{
    int images;
    // Cells expected on each page, in page order: seven images in three slots give 3, 3 and 1.
    QList<qsizetype> pages;
};

class CustomLayoutPages : public CustomLayoutTest, public ::testing::WithParamInterface<SlotRow>
{
};

TEST_P(CustomLayoutPages, TakeTheImagesSlotBySlotWithoutATrailingEmptyPage)
{
    const QList<MVXImage *> images = addImages(GetParam().images);
    // These are top 5 and left 7: the first slot, at (10, 20), ends up at (17, 25).
    builder.setPrintingMargins({5, 7, 0, 0});
    useCustom(threeSlots);
    EXPECT_EQ(cellsPerPage(), GetParam().pages);
    for (qsizetype i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const MVXCell *cell = cellOf(images.at(i));
        ASSERT_TRUE(cell);
        // Three slots make a page, so image 6 belongs on page 6 / 3 = 2.
        EXPECT_EQ(cell->page(), section()->pages().at(i / 3));
    }
    // The slot's place moved by the printing margins, and its rotation.
    EXPECT_EQ(cellOf(images.at(0))->frame(), QRectF(17, 25, 200, 150));
    // The rotated slot is the third, so a run with a single image has no cell in it.
    if (images.size() > 2) {
        EXPECT_EQ(cellOf(images.at(2))->rotationValue(), 90.0f);
    }
}

void PrintTo(const SlotRow &row, std::ostream *out)
{
    *out << row.images << " images";
}

INSTANTIATE_TEST_SUITE_P(SevenSixThreeOne, CustomLayoutPages,
                         ::testing::Values(SlotRow{7, {3, 3, 1}}, SlotRow{6, {3, 3}}, SlotRow{3, {3}},
                                           SlotRow{1, {1}}),
                         [](const ::testing::TestParamInfo<SlotRow> &info) {
                             // Test names within a suite must be unique, so each row needs its own
                             // number of images.
                             return "images" + std::to_string(info.param.images);
                         });

TEST_F(CustomLayoutTest, SlotsSharingAnIndexShowOneImageSeveralTimes)
{
    const QList<MVXImage *> images = addImages(4);
    // An image that had three cells keeps the ones its index has slots for.
    for (int i = 0; i < 3; ++i)
        builder.addCell(builder.page(0), QRectF(0, 100.0 * i, 50, 50), images.at(0));
    const QList<MVXImageContent *> before = images.at(0)->sortedImageContents();

    // Two distinct indexes make a page of two images: images 0 and 1 go on page 0, images 2 and 3
    // on page 1.
    useCustom({slot(0, 100, 100, 0, 0), slot(0, 100, 100, 200, 0), slot(1, 100, 100, 400, 0)});
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3, 3}));
    // Compares pointers: the first two placements are the same objects as before, not new ones
    // with equal values.
    EXPECT_EQ(images.at(0)->sortedImageContents(), before.mid(0, 2));
    EXPECT_TRUE(before.at(2)->isDeleted());
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QList<MVXCell *> cells = cellsOf(images.at(i));
        // Even images fall on index 0, which has two slots, and odd ones on index 1, which has
        // one.
        ASSERT_EQ(cells.size(), i % 2 == 0 ? 2 : 1);
        for (const MVXCell *cell : cells)
            EXPECT_EQ(cell->page(), section()->pages().at(i / 2));
    }
}

TEST_F(CustomLayoutTest, AnImageWithThreeCellsKeepsItsFirstMovedToTheSlot)
{
    // Placements lower in their cells the taller the cell: y-then-x order
    // is first, second, third. Refitting the first into its slot lowers it
    // below the second; it is still the one kept.
    MVXImage *image = addImages(1).first();
    MVXCell *first = builder.addCell(builder.page(0), {0, 0, 50, 50}, image);
    MVXCell *second = builder.addCell(builder.page(0), {0, 100, 50, 60}, image);
    MVXCell *third = builder.addCell(builder.page(1), {0, 0, 50, 70}, image);
    // Confirms the starting order the test depends on; without it, keeping `first` would prove
    // nothing.
    ASSERT_EQ(image->sortedImageContents().first()->cell(), first);

    useCustom({slot(0, 100, 100, 10, 10)});
    EXPECT_EQ(cellsOf(image), QList<MVXCell *>{first});
    EXPECT_EQ(first->frame(), QRectF(10, 10, 100, 100));
    EXPECT_TRUE(second->isDeleted());
    EXPECT_TRUE(third->isDeleted());
    // The third cell stood on another page, and that page is gone along with it.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({1}));
}

TEST_F(CustomLayoutTest, SlotsOfTemplateFilesThatNameNoImageStayEmpty)
{
    const QList<MVXImage *> images = addImages(2);
    // Index -1 matches no image, so a page shows one cell instead of two, and two images need two
    // pages.
    useCustom({slot(-1, 100, 100, 0, 0), slot(0, 100, 100, 200, 0)});
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({1, 1}));
    EXPECT_EQ(cellOf(images.at(1))->frame(), QRectF(200, 0, 100, 100));
}

TEST_F(CustomLayoutTest, ImagesThatNoSlotCoversLoseTheirOldCells)
{
    const QList<MVXImage *> images = addImages(3);
    // Gives every image a cell first, so that image 0 has one to lose.
    useLayout({{"kind", "grid"}, {"columns", 3}, {"rows", 1}});
    ASSERT_TRUE(cellOf(images.first()));

    // Slots for image indexes 1 and 2: image 0 has none on any page.
    useCustom({slot(1, 100, 100, 0, 0), slot(2, 100, 100, 200, 0)});
    EXPECT_TRUE(cellsOf(images.first()).isEmpty());
    // Indexes aren't shifted down to start at 0: image 1, not image 0, takes the slot at (0, 0).
    EXPECT_EQ(cellOf(images.at(1))->frame(), QRectF(0, 0, 100, 100));
    EXPECT_EQ(cellOf(images.at(2))->frame(), QRectF(200, 0, 100, 100));
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({2}));
}

TEST_F(CustomLayoutTest, APageBecomesAStoredTemplateThatLeavesNothingInTheDocument)
{
    builder.setPrintingMargins({10, 20, 10, 20});
    MVXPage *page = builder.page(0);
    // The cells are added in the reverse of the expected order, so the order of insertion can't
    // produce the right result by chance.
    MVXCell *later = builder.addCell(page, {100, 40, 60, 50});
    MVXCell *left = builder.addCell(page, {30, 40, 80, 90}, nullptr, 90);
    MVXCell *top = builder.addCell(page, {300, 20, 40, 40});
    // z first, then y, then x.
    top->setFrameAndRotationAndZ(top->frame(), 0, 0);
    // Shares z 1 and y 40 with `later`, so x decides: 30 comes before 100.
    left->setFrameAndRotationAndZ(left->frame(), 90, 1);
    later->setFrameAndRotationAndZ(later->frame(), 0, 1);
    // Removes the steps recorded while the page was built, so the canUndo check below speaks only
    // for the making of the template.
    builder.undoManager().removeAllActions();
    const qsizetype definitionsBefore = context()->fetch<MVXCellDefinition>().size();
    NotificationRecorder changed(kMVXModelLayoutsChangedNotification, document());

    MVXCustomLayout::createCustomLayoutFromPageWithTitleInDocument(page, "Three up", document());

    EXPECT_TRUE(context()->fetch<MVXCustomLayout>().isEmpty());
    EXPECT_EQ(context()->fetch<MVXCellDefinition>().size(), definitionsBefore);
    EXPECT_FALSE(builder.undoManager().canUndo());
    ASSERT_EQ(changed.count(), 1);

    const QVariantList stored = userLayouts();
    ASSERT_EQ(stored.size(), 1);
    // Rebuilds the stored dictionary as a layout, so its content is checked through the same
    // accessors the program uses.
    MVXCustomLayout *made = makeCustom(stored.first().toMap());
    EXPECT_EQ(made->name(), "Three up");
    EXPECT_EQ(made->identifier(), "custom_layout_Three up");
    EXPECT_EQ(made->usedForPageWidthValue(), float(a4.width()));
    EXPECT_EQ(made->usedForPageHeightValue(), float(a4.height()));
    EXPECT_EQ(made->layoutDescription(), "");
    EXPECT_EQ(made->metadataFormat(), "");
    const QList<MVXCellDefinition *> madeSlots = made->cellDefinitionsSortedByImageIndex();
    ASSERT_EQ(madeSlots.size(), 3);
    // Slots are relative to the printable area: taking off left 20 and top 10 turns (300, 20) into
    // (280, 10). The sizes stay as they were, even for the rotated cell.
    const QRectF expected[] = {{280, 10, 40, 40}, {10, 30, 80, 90}, {80, 30, 60, 50}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(madeSlots.at(i)->imageIndexValue(), i);
        EXPECT_EQ(QRectF(madeSlots.at(i)->xValue(), madeSlots.at(i)->yValue(), madeSlots.at(i)->widthValue(),
                         madeSlots.at(i)->heightValue()),
                  expected[i]);
    }
    EXPECT_EQ(madeSlots.at(1)->rotationValue(), 90.0f);

    // The catalogue offers it, and the document sees it.
    bool offered = false;
    for (const MVXLayout *layout : document()->availableLayouts())
        offered = offered || layout->name() == "Three up";
    EXPECT_TRUE(offered);
}

// A template is stored with lengths in single precision: the settings file
// keeps it, and the next start reads the file instead of setting it aside.
TEST_F(CustomLayoutTest, AStoredTemplateSurvivesTheSettingsFile)
{
    builder.addCell(builder.page(0), {30.25, 40.5, 80, 90});
    MVXCustomLayout::createCustomLayoutFromPageWithTitleInDocument(builder.page(0), "Kept", document());
    const QVariantList stored = userLayouts();
    ASSERT_EQ(stored.size(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath("Folvio.conf");
    // The temporary object is destroyed at the end of this statement, before the file is opened
    // for checking.
    platform::UserDefaults(platform::UserDefaults::makeSettingsBackend(path)).setValue("user-layouts", stored);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(platform::checkSettingsFile(written.readAll()).ok());
    // A second object on the same path stands in for the next start of the program and has to read
    // an equal list from the file.
    platform::UserDefaults reopened(platform::UserDefaults::makeSettingsBackend(path));
    EXPECT_EQ(reopened.value("user-layouts").toList(), stored);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Folvio.conf"}) << "nothing set aside";
}

TEST_F(CustomLayoutTest, RenamingRewritesTheStoredNameAndIdentifier)
{
    MVXCustomLayout *layout = makeCustom(customTemplate(threeSlots));
    layout->saveToUserDefaults();
    makeCustom({{"kind", "custom"}, {"name", "other"}})->saveToUserDefaults();
    // Created after both templates were saved, so it counts only the writes that follow.
    QSignalSpy writes(&platform::UserDefaults::standard(), &platform::UserDefaults::valueChanged);

    // The layout already has this name, so nothing is written.
    layout->setName("mine");
    EXPECT_EQ(writes.count(), 0);

    layout->setName("renamed");
    EXPECT_EQ(layout->name(), "renamed");
    EXPECT_EQ(layout->identifier(), "custom_layout_renamed");
    QVariantList stored = userLayouts();
    // The entry is replaced where it stands: there are still two, with the renamed one first and
    // its three slots intact.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0).toMap().value("name"), "renamed");
    EXPECT_EQ(stored.at(0).toMap().value("identifier"), "custom_layout_renamed");
    EXPECT_EQ(stored.at(0).toMap().value("cellDefinitions").toList().size(), 3);
    EXPECT_EQ(stored.at(1).toMap().value("name"), "other");

    // A template that is not stored only changes itself.
    writes.clear();
    MVXCustomLayout *loose = makeCustom({{"kind", "custom"}, {"name", "loose"}});
    loose->setName("free again");
    EXPECT_EQ(loose->identifier(), "custom_layout_free again");
    EXPECT_EQ(writes.count(), 0);

    layout->deleteLayout();
    stored = userLayouts();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.at(0).toMap().value("name"), "other");
    // The identifier matches no entry, so "other" must still be there afterwards.
    loose->deleteLayout(); // not stored: the array is written unchanged
    EXPECT_EQ(userLayouts(), stored);
}

TEST_F(CustomLayoutTest, CompatibilityFollowsTheRecordedPaperOrTheSlots)
{
    const MVXCustomLayout *recorded = makeCustom(customTemplate(threeSlots, {595.3, 841.9}));
    // With no paper recorded, the slots decide. The second reaches 300 + 100 = 400 across and 200
    // + 100 = 300 down, so a 400 by 300 page just holds them and a width of 399 doesn't.
    QVariantMap unrecorded = customTemplate({slot(0, 90, 90, 10, 10), slot(1, 100, 100, 300, 200)}, {0, 0});
    const MVXCustomLayout *bySlots = makeCustom(unrecorded);
    unrecorded.insert("cellDefinitions", QVariantList{});
    const MVXCustomLayout *empty = makeCustom(unrecorded);
    struct Row
    {
        const char *name;
        const MVXCustomLayout *layout;
        QSizeF page;
        bool compatible;
    };
    // Recorded sizes are compared in whole points: 595.3 by 841.9 and 595.4 by 841.8 both round to
    // 595 by 842.
    const Row rows[] = {
        {"sameToWholePoints", recorded, {595.4, 841.8}, true},
        {"letter", recorded, {612, 792}, false},
        {"roll", recorded, {595.3, inf}, false},
        {"holdsTheSlots", bySlots, {400, 300}, true},
        {"tooNarrow", bySlots, {399, 300}, false},
        {"noSlots", empty, {400, 300}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The margins of 50 take nothing off the page here: 400 by 300 passes although the slots
        // need all of it.
        EXPECT_EQ(row.layout->isCompatibleWithPageSizeAndMargins(row.page, {50, 50, 50, 50}), row.compatible);
    }
    // Equals the height of the tallest slot, not the lowest edge, which lies at 300 + 100 = 400.
    EXPECT_EQ(recorded->minPageHeight(), 150.0);
}

TEST_F(CustomLayoutTest, PlaceholdersAreThePageZeroSlots)
{
    const MVXCustomLayout *layout = makeCustom(customTemplate(threeSlots));
    QList<QRectF> rects;
    QList<quint64> pages;
    // A block that never stops still gets a bounded number of rectangles.
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        a4, {5, 7, 0, 0}, [&](quint64 page, const QRectF &rect, double, quint64 image, quint64 count, bool &) {
            // Placeholders stand for no particular image, so the image index and the count are
            // both 0.
            EXPECT_EQ(image, 0u);
            EXPECT_EQ(count, 0u);
            pages << page;
            rects << rect;
        });
    // The three slots are repeated for a second page, and then the enumeration ends by itself
    // after six rectangles.
    EXPECT_EQ(pages, (QList<quint64>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(rects.first(), QRectF(17, 25, 200, 150));

    int handed = 0;
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        a4, {}, [&](quint64 page, const QRectF &, double, quint64, quint64, bool &stop) {
            stop = page == 1;
            ++handed;
        });
    // Three rectangles of page 0, then the first of page 1, which sets stop but is still counted.
    EXPECT_EQ(handed, 4);
    // This paper differs from the A4 recorded in the template, so no rectangle is handed over and
    // the count stays at 4.
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        {612, 792}, {}, [&](quint64, const QRectF &, double, quint64, quint64, bool &) { ++handed; });
    EXPECT_EQ(handed, 4);
}

} // namespace
