/*
 * Checks how a pack template spreads its cell definitions over images and pages. Part of the tests
 * build a layout in a bare context and ask it for items, fingerprints, paper compatibility,
 * algorithm codes and placeholders, with no document involved. The tests on PackLayoutTest set the
 * layout on a section and read the resulting cells. On that path the definitions become items, the
 * items are packed page by page, and the placements are given to each image's cells: existing ones
 * are reused, missing ones created and surplus ones deleted.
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
#include "layout/kinds/MVXPackLayout.h"

#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

// The identifier is the same for every template made here. A test that needs a recorded paper size
// adds those keys to the returned map or sets them on the layout.
QVariantMap packTemplate(const QVariantList &definitions)
{
    return {{"kind", "pack"}, {"identifier", "pack_test"}, {"cellDefinitions", definitions}};
}

// Inserts the layout without setting it on a section, so no cells are made. The result is
// dereferenced unchecked, so the definitions must be well formed.
MVXPackLayout *makePack(store::ManagedObjectContext *context, const QVariantList &definitions)
{
    return static_cast<MVXPackLayout *>(
        *MVXLayout::insertInManagedObjectContextWithValues(context, packTemplate(definitions)));
}

class PackLayoutTest : public LayoutKindTest
{
protected:
    // The layout has already been applied to the cells when this returns, so a test can read them
    // at once.
    MVXPackLayout *usePack(const QVariantList &definitions)
    {
        return static_cast<MVXPackLayout *>(useLayout(packTemplate(definitions)));
    }
};

// With indexes 0 and 1 a set covers two images, and definition i of set s, both counted from zero,
// belongs to image 2s + i. Five images therefore use 0 and 1, then 2 and 3, then 4 alone.
TEST(PackLayoutItems, SetsRepeatUntilEveryImageHasItsCells)
{
    store::ManagedObjectContext context(gen::documentModel());
    const MVXPackLayout *layout = makePack(&context, {slot(0, 100, 150), slot(1, 80, 80)});
    const QList<MVXBinItem> items = layout->itemsForImageCount(5);
    // Three sets; the third holds only image 4, made from the definition of index 0.
    ASSERT_EQ(items.size(), 5);
    for (qsizetype i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // imageInstance() counts from zero through all images, not within a set, while
        // imageCurrentInstance() below starts at one.
        EXPECT_EQ(items.at(i).imageInstance(), quint64(i));
        EXPECT_EQ(items.at(i).rect().size(), i % 2 == 0 ? QSizeF(100, 150) : QSizeF(80, 80));
        EXPECT_EQ(items.at(i).imageInstanceCount(), 1u);
        EXPECT_EQ(items.at(i).imageCurrentInstance(), 1u);
        EXPECT_EQ(items.at(i).rect().topLeft(), QPointF(0, 0));
    }
    EXPECT_EQ(layout->itemsForImageCount(1).size(), 1); // a partial set
    EXPECT_TRUE(layout->itemsForImageCount(0).isEmpty());
}

TEST(PackLayoutItems, CellsOfOneImageAreNumberedSmallestFirst)
{
    store::ManagedObjectContext context(gen::documentModel());
    // Both definitions of index 0 belong to the one image. The 5 × 7 cell becomes number 1
    // although it is given second, and the definition of index 1 has no image left and makes no
    // item.
    const MVXPackLayout *layout = makePack(&context, {slot(0, 10, 15), slot(0, 5, 7), slot(1, 20, 20)});
    const QList<MVXBinItem> items = layout->itemsForImageCount(1);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).rect().size(), QSizeF(5, 7));
    EXPECT_EQ(items.at(0).imageCurrentInstance(), 1u);
    EXPECT_EQ(items.at(1).rect().size(), QSizeF(10, 15));
    EXPECT_EQ(items.at(1).imageCurrentInstance(), 2u);
    for (const MVXBinItem &item : items)
        EXPECT_EQ(item.imageInstanceCount(), 2u);

    // Template data that names no image or gives no size makes no item.
    const MVXPackLayout *odd =
        makePack(&context, {slot(-1, 10, 10), slot(0, 0, 10), slot(0, 10, -3), slot(0, 10, 10)});
    // Only the last of the four definitions is usable, so a set covers one image and three images
    // give three items. The dropped definitions must not be counted as cells of the image either,
    // hence the instance count of 1.
    ASSERT_EQ(odd->itemsForImageCount(3).size(), 3);
    EXPECT_EQ(odd->itemsForImageCount(3).first().imageInstanceCount(), 1u);
}

TEST(PackLayoutTemplate, FingerprintAddsTheSortedDefinitions)
{
    store::ManagedObjectContext context(gen::documentModel());
    const MVXPackLayout *a = makePack(&context, {slot(1, 20, 30), slot(0, 100, 150)});
    const MVXPackLayout *b = makePack(&context, {slot(0, 100, 150), slot(1, 20, 30)});
    QStringList definitions;
    for (const MVXCellDefinition *d : a->cellDefinitions())
        definitions << d->fingerprint();
    // The definitions come back in no order the test relies on, so they are sorted the way the
    // fingerprint lists them, without regard to case. This is also why a and b agree although
    // their definitions were given in opposite orders.
    std::sort(definitions.begin(), definitions.end(),
              [](const QString &x, const QString &y) { return x.compare(y, Qt::CaseInsensitive) < 0; });
    // Naming the base class calls its version past the override and gives the attribute part
    // alone. The definitions follow it directly, with no hyphen in between.
    EXPECT_EQ(a->fingerprint(), a->MVXLayout::fingerprint() + definitions.join('-'));
    EXPECT_EQ(a->fingerprint(), b->fingerprint());
    EXPECT_NE(a->fingerprint(), makePack(&context, {slot(0, 100, 150)})->fingerprint());
}

// There are two ways to decide. A template with a recorded paper is compared with that paper
// alone; one without is measured by whether its definitions fit between the margins.
TEST(PackLayoutTemplate, CompatibilityRoundsARecordedPaperToWholePoints)
{
    store::ManagedObjectContext context(gen::documentModel());
    // A definition of 2000 × 2000 fits none of the pages below, so a positive answer for this
    // layout can come only from the recorded paper.
    MVXPackLayout *recorded = makePack(&context, {slot(0, 2000, 2000)});
    // 595.3 rounds to 595 and 841.9 to 842. A page of 595.0 × 842.4 rounds to the same pair and
    // matches; a width of 596 does not.
    recorded->setUsedForPageWidthValue(595.3f);
    recorded->setUsedForPageHeightValue(841.9f);
    const MVXPackLayout *free = makePack(&context, {slot(0, 200, 300)});
    const MVXPackLayout *empty = makePack(&context, {});
    struct Row
    {
        const char *name;
        const MVXPackLayout *layout;
        QSizeF page;
        MVXEdgeInsets margins;
        bool compatible;
    };
    // The insets run top, left, bottom, right. On a page 300 wide, 50 on each side leaves exactly
    // the 200 that the definition needs, and 51 on the right leaves 199, too little. A page height
    // of 0 is replaced by the tallest definition, 300, so a top margin of 1 leaves only 299.
    const Row rows[] = {
        {"roundsToTheRecordedPaper", recorded, {595.0, 842.4}, {}, true},
        {"anotherPaper", recorded, {596.0, 842.0}, {}, false},
        {"marginsPlayNoPartThen", recorded, {595.0, 842.4}, {400, 400, 400, 400}, true},
        {"fitsThePage", free, {595, 842}, {}, true},
        {"exactlyTheFreeWidth", free, {300, 842}, {0, 50, 0, 50}, true},
        {"narrowerThanADefinition", free, {300, 842}, {0, 50, 0, 51}, false},
        {"heightZeroMeansTheTallestDefinition", free, {595, 0}, {}, true},
        {"whichMarginsThenNoLongerHold", free, {595, 0}, {1, 0, 0, 0}, false},
        {"rollPaper", free, {595, inf}, {10, 10, 10, 10}, true},
        {"noDefinitions", empty, {10, 10}, {}, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.layout->isCompatibleWithPageSizeAndMargins(row.page, row.margins), row.compatible);
    }
    // The tallest definition without margins; a template without definitions gives 0.
    EXPECT_EQ(free->minPageHeight(), 300.0);
    EXPECT_EQ(empty->minPageHeight(), 0.0);
}

TEST(PackLayoutCodes, RollPaperTriesTheShelfCodesAndTiesGoToTheFirstCode)
{
    store::ManagedObjectContext context(gen::documentModel());
    const MVXPackLayout *layout = makePack(&context, {slot(0, 100, 100)});
    EXPECT_EQ(MVXPackLayout::sheetAlgorithmCodes().size(), 23);
    EXPECT_EQ(MVXPackLayout::rollAlgorithmCodes(),
              (QList<MVXPackAlgorithmCode>{0x40100040000, 0x40100200000, 0x40100400000}));
    // The addresses are compared, so each call must return a reference to the one shared list and
    // not a copy. A height of 1e30 is huge but finite and still counts as a sheet; only infinity
    // means a roll.
    EXPECT_EQ(&MVXPackLayout::algorithmCodesForPageSize({595, inf}), &MVXPackLayout::rollAlgorithmCodes());
    EXPECT_EQ(&MVXPackLayout::algorithmCodesForPageSize({595, 1e30}), &MVXPackLayout::sheetAlgorithmCodes());

    // One item: every code packs it alike, and the first of the list wins.
    const QList<MVXBinItem> one = layout->itemsForImageCount(1);
    EXPECT_EQ(layout->bestAlgorithmForPageSizeFromImageArray(a4, one), 0x10100010000u);
    EXPECT_EQ(layout->bestAlgorithmForPageSizeFromImageArray({595, inf}, one), 0x40100040000u);
    // The 100 × 100 item fits no such page under any code. The answer is then 0, which is not a
    // code and must be checked before it is used as one.
    EXPECT_EQ(layout->bestAlgorithmForPageSizeFromImageArray({50, 50}, one), 0u);
    const double score = layout->scoreForAlgorithmWithPageSizeFromImageArray(0x10100010000, {200, 100}, one);
    EXPECT_DOUBLE_EQ(score, 1.5); // one page, half of it covered

    // Not const, because the call takes the items it places out of this list. A 200 × 100 page
    // holds two of the three 100 × 100 items, and the one left over is for a further page.
    QList<MVXBinItem> items = layout->itemsForImageCount(3);
    const QList<MVXBinItem> placed = layout->binForAlgorithmWithPageSizeFromImageArray(0x10100010000, {200, 100}, items);
    EXPECT_EQ(placed.size(), 2);
    EXPECT_EQ(items.size(), 1);
}

// Both definitions have index 0, so each image gets a set of its own and two images make four
// cells. The first image arrives with three cells: two are reused and the third is deleted. The
// second image has none and gets two new ones.
TEST_F(PackLayoutTest, CellsFollowTheSetsAndSurplusCellsGo)
{
    const QList<MVXImage *> images = addImages(2);
    // The first image has three cells from before.
    for (int i = 0; i < 3; ++i)
        builder.addCell(builder.page(0), QRectF(10 * i, 0, 50, 50), images.first());
    // Taken before the layout is set, so that comparing pointers later shows whether the contents
    // were kept or replaced.
    const QList<MVXImageContent *> before = images.first()->imageContents();

    usePack({slot(0, 144, 216), slot(0, 72, 100)});
    for (const MVXImage *image : images) {
        SCOPED_TRACE(images.indexOf(image));
        const QList<MVXCell *> cells = cellsOf(image);
        ASSERT_EQ(cells.size(), 2);
        // The n-th cell of an image is its n-th placement, smallest first.
        EXPECT_EQ(cells.at(0)->frame().size(), QSizeF(72, 100));
        EXPECT_EQ(cells.at(1)->frame().size(), QSizeF(144, 216));
    }
    EXPECT_EQ(images.first()->imageContents(), before.mid(0, 2));
    EXPECT_TRUE(before.at(2)->isDeleted());
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({4}));

    // Cells lie inside the printable rectangle and do not overlap.
    const QList<MVXCell *> cells = allCells();
    // QRectF::intersects() is false for rectangles that merely share an edge, so cells packed side
    // by side pass.
    for (const MVXCell *cell : cells) {
        EXPECT_TRUE(QRectF(QPointF(0, 0), a4).contains(cell->frame()));
        for (const MVXCell *other : cells)
            EXPECT_TRUE(cell == other || !cell->frame().intersects(other->frame()));
    }

    // One undo step takes the layout and its cells away again.
    builder.undoManager().undo();
    // The undo brings the deleted third content back as the same object, so the list of pointers
    // matches again.
    EXPECT_EQ(images.first()->imageContents(), before);
    EXPECT_TRUE(images.at(1)->imageContents().isEmpty());
}

TEST_F(PackLayoutTest, ImagesThatNoSlotCoversLoseTheirOldCells)
{
    // Image indexes 1 and 2 only: no set ever covers image 0, whose cell from
    // the grid before would stay under the new ones.
    const QList<MVXImage *> images = addImages(4);
    useLayout({{"kind", "grid"}, {"columns", 2}, {"rows", 2}});
    // Without a cell from the grid, finding none for this image later would prove nothing.
    ASSERT_TRUE(cellOf(images.first()));

    usePack({slot(1, 100, 150), slot(2, 120, 80)});
    EXPECT_TRUE(cellsOf(images.first()).isEmpty());
    // Image 3 is served by the second set. A set advances by the number of its distinct indexes,
    // here two, so index 1 falls on 2 + 1 = 3. Advancing by the highest index plus one would leave
    // image 3 bare as well.
    for (qsizetype i = 1; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(cellOf(images.at(i)));
    }
    const QList<MVXCell *> cells = allCells();
    for (const MVXCell *cell : cells) {
        for (const MVXCell *other : cells)
            EXPECT_TRUE(cell == other || !cell->frame().intersects(other->frame()));
    }
}

TEST_F(PackLayoutTest, CellsStartAtThePrintableCorner)
{
    const QList<MVXImage *> images = addImages(1);
    // Top 20 and left 30 give the origin (30, 20). The two differ so that swapping them would
    // show.
    builder.setPrintingMargins({20, 30, 20, 30});
    usePack({slot(0, 100, 100)});
    ASSERT_TRUE(cellOf(images.first()));
    EXPECT_EQ(cellOf(images.first())->frame(), QRectF(30, 20, 100, 100));
}

TEST_F(PackLayoutTest, AnIncompatibleTemplateRemovesTheCellsAndCreatesNone)
{
    const QList<MVXImage *> images = addImages(3);
    usePack({slot(0, 100, 100)});
    ASSERT_EQ(cellsPerPage(), QList<qsizetype>({3}));
    // Made apart from usePack() so that the paper can be recorded before the section gets the
    // layout. The definition is the same as before, so only the paper can make this template
    // incompatible.
    MVXPackLayout *other = makePack(context(), {slot(0, 100, 100)});
    other->setIdentifier("other");
    // 612 × 792 is not the A4 of the document. The comparison of papers fails although a 100 × 100
    // cell would fit easily.
    other->setUsedForPageWidthValue(612);
    other->setUsedForPageHeightValue(792);
    builder.inStep([&] { section()->setLayout(other); });
    for (const MVXImage *image : images)
        EXPECT_TRUE(image->imageContents().isEmpty());
    // The page outlives its cells.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({0}));
}

TEST_F(PackLayoutTest, ACellTooLargeForThePageGetsAScaledPageOfItsOwnAndNoCellIsLost)
{
    // Three pages of cells from a grid first.
    const QList<MVXImage *> images = addImages(6);
    // Cells of 200 × 300 stand two across and two down on A4, so six images fill one page with
    // four and leave two for the next.
    useLayout({{"kind", "grid"}, {"cellWidth", 200}, {"cellHeight", 300}});
    ASSERT_EQ(cellsPerPage(), QList<qsizetype>({4, 2}));

    // Every second image's cell is wider than A4, in a template made for A4.
    QVariantMap values = packTemplate({slot(0, 100, 100), slot(1, 1000, 500)});
    // Recording the paper is what lets this template through. Without it the 1000 wide definition
    // would not fit, the template would count as incompatible and all cells would go, before any
    // scaling.
    values.insert("usedForPageWidth", a4.width());
    values.insert("usedForPageHeight", a4.height());
    useLayout(values);
    // Images 0, 2 and 4 share the first page with their small cells. The cells of images 1, 3 and
    // 5 follow on a page each.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({3, 1, 1, 1}));
    for (qsizetype i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        const MVXCell *cell = cellOf(images.at(i));
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->isDeleted());
        if (i % 2 == 0) {
            EXPECT_EQ(cell->frame().size(), QSizeF(100, 100));
            EXPECT_EQ(cell->page(), section()->pages().first());
        } else {
            // Aspect kept, as wide as the printable area, alone at its corner.
            EXPECT_NEAR(cell->frame().width(), a4.width(), 1e-3);
            // 1000 × 500 scaled to a width of about 595 gives a height of about 297.5.
            EXPECT_NEAR(cell->frame().height(), a4.width() / 2, 1e-3);
            EXPECT_EQ(cell->frame().topLeft(), QPointF(0, 0));
            EXPECT_EQ(cell->page()->cells().size(), 1);
        }
    }
}

TEST_F(PackLayoutTest, PagesStillHoldingCellsAreKept)
{
    const QList<MVXImage *> images = addImages(7);
    useLayout({{"kind", "grid"}, {"cellWidth", 200}, {"cellHeight", 300}});
    ASSERT_EQ(cellsPerPage(), QList<qsizetype>({4, 3}));
    // A template without definitions leaves every cell where it is.
    usePack({});
    // An empty template counts as compatible with any page, so it does not clear the cells as an
    // incompatible one does. It makes no items either, and the old pages must not be dropped as
    // leftovers.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({4, 3}));
    for (const MVXImage *image : images)
        EXPECT_TRUE(cellOf(image));
}

TEST(PackLayoutPlaceholders, OneSetPageByPageWithOneBasedIndexes)
{
    store::ManagedObjectContext context(gen::documentModel());
    const MVXPackLayout *layout = makePack(&context, {slot(0, 200, 300), slot(0, 100, 150), slot(1, 50, 50)});
    struct Placeholder
    {
        // The page counts from zero but the image from one, unlike the items above. The count says
        // how many definitions the set has for that image.
        quint64 page, image, count;
        QRectF rect;
    };
    const auto placeholders = [&](const QSizeF &page, const MVXEdgeInsets &margins) {
        QList<Placeholder> handed;
        // The block's last parameter is the stop flag, left unnamed here so that the enumeration
        // runs to its end.
        layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
            page, margins, [&](quint64 p, const QRectF &rect, double rotation, quint64 image, quint64 count, bool &) {
                EXPECT_EQ(rotation, 0.0);
                handed << Placeholder{p, image, count, rect};
            });
        return handed;
    };
    // Top 10 and left 20 are the lower bounds for y and x checked below.
    QList<Placeholder> handed = placeholders(a4, {10, 20, 30, 40});
    ASSERT_EQ(handed.size(), 3);
    QList<quint64> images;
    for (const Placeholder &p : handed) {
        EXPECT_EQ(p.page, 0u);
        EXPECT_EQ(p.count, p.image == 1 ? 2u : 1u);
        EXPECT_GE(p.rect.x(), 20.0);
        EXPECT_GE(p.rect.y(), 10.0);
        images << p.image;
    }
    // Placeholders arrive in the order of packing, not of images, so the indexes are sorted before
    // the comparison.
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images, (QList<quint64>{1, 1, 2}));

    // Negative margins lower the rectangles.
    handed = placeholders(a4, {-5, -5, -5, -5});
    // The smallest sum of x and y marks the rectangle nearest the corner, which negative insets
    // move off the page to (-5, -5).
    const auto lowest = std::min_element(handed.cbegin(), handed.cend(), [](const Placeholder &a, const Placeholder &b) {
        return a.rect.y() + a.rect.x() < b.rect.y() + b.rect.x();
    });
    EXPECT_EQ(lowest->rect.topLeft(), QPointF(-5, -5));

    // A page too small for the whole set: the placeholders go on over pages.
    handed = placeholders({210, 310}, {});
    // Beside the 200 × 300 definition only strips 10 wide remain, too narrow for 100 × 150 or 50 ×
    // 50. The set therefore needs two pages, and those two share one.
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed.first().page, 0u);
    EXPECT_EQ(handed.last().page, 1u);

    // The flag is set in the first call. Three placeholders are due, so a count of 1 shows that
    // the enumeration stops right after that call.
    int calls = 0;
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        a4, {}, [&](quint64, const QRectF &, double, quint64, quint64, bool &stop) { stop = ++calls == 1; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(placeholders({100, 100}, {}).isEmpty()); // not compatible
}

} // namespace
