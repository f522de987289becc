/*
 * Packs cells of a real document with the nested layouts and checks where they land, when they are
 * turned or scaled, and when they are left alone. Most tests place cells by hand through the
 * builder, call useNested(), which sets the layout and has the cells packed, and then read frames,
 * pages and cells per page. The hand-made frames supply the sizes to pack, so they must exist
 * before that call. Afterwards an ordinary document update leaves the cells in place, and
 * rearrangeCells() packs them again.
 */
#include "LayoutKindFixture.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "document/image/MVXImportedImage.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXBestCutLayout.h"
#include "layout/kinds/MVXBestFitLayout.h"

#include "platform/AlertPresenter.h"

namespace {

class NestedLayoutTest : public LayoutKindTest
{
protected:
    // The cast is not checked, so kind must name one of the four nested kinds.
    MVXNestedLayout *useNested(const char *kind = "bestfit")
    {
        return static_cast<MVXNestedLayout *>(useLayout({{"kind", kind}}));
    }
    // A cell on `page` exactly as large as its picture (400 × 250 pixels: aspect 1.6).
    MVXCell *pictureCell(MVXPage *page, const QRectF &frame, MVXImage *image)
    {
        return builder.addCell(page, frame, image);
    }
};

// For these layouts the fingerprint is the entity name instead of the joined attribute values. It
// tells bestfit and bestcut apart, which both answer free as their kind.
TEST_F(NestedLayoutTest, KindsListsAndFingerprints)
{
    struct Row
    {
        const char *kind;
        QString reportedKind, fingerprint;
        QList<MVXPackAlgorithmCode> codes;
    };
    // Each list has a single code, so choosing the best algorithm must give that code for sheets
    // and rolls alike. The gallery-wrap kinds use the same code as their plain counterparts.
    const Row rows[] = {
        {"bestfit", "free", "BestFitLayout", {0x10100080000}},
        {"bestcut", "free", "BestCutLayout", {0x40100040000}},
        {"bestfitGW", "bestfitGW", "BestFitGalleryWrapLayout", {0x10100080000}},
        {"bestcutGW", "bestcutGW", "BestCutGalleryWrapLayout", {0x40100040000}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        const auto *layout = static_cast<MVXNestedLayout *>(
            *MVXLayout::insertInManagedObjectContextWithValues(context(), {{"kind", row.kind}}));
        EXPECT_EQ(layout->kind(), row.reportedKind);
        EXPECT_EQ(layout->fingerprint(), row.fingerprint);
        EXPECT_EQ(layout->algorithmCodes(), row.codes);
        EXPECT_TRUE(layout->needsUpdateWhenMarginsChange());
        EXPECT_FALSE(layout->showPageCreationWarning());
        // Even a page of 1 × 1 is accepted. A cell that is too large is scaled when it is packed;
        // the template is not refused.
        EXPECT_TRUE(layout->isCompatibleWithPageSizeAndMargins({1, 1}, {}));
        // Neither list changes on roll paper.
        const QList<MVXBinItem> one = {MVXBinItem(QRectF(0, 0, 10, 10))};
        EXPECT_EQ(layout->bestAlgorithmForPageSizeFromImageArray({595, inf}, one), row.codes.first());
        EXPECT_EQ(layout->bestAlgorithmForPageSizeFromImageArray({595, 842}, one), row.codes.first());
    }
}

TEST_F(NestedLayoutTest, AnImageWithThreeCellsEndsWithOnePackedInASecondPass)
{
    const QList<MVXImage *> images = addImages(2, {400, 250});
    // First of its image both by creation and by position: it shares y 50 with the cell at x 300
    // and has the smaller x.
    MVXCell *kept = pictureCell(builder.page(0), {100, 50, 160, 100}, images.at(0));
    pictureCell(builder.page(0), {100, 300, 160, 100}, images.at(0));
    pictureCell(builder.page(0), {300, 50, 160, 100}, images.at(0));
    MVXCell *other = pictureCell(builder.page(1), {0, 0, 320, 200}, images.at(1));

    auto *layout = useNested();
    EXPECT_TRUE(layout->cellsArranged());
    // The first placement in y-then-x order keeps its cell.
    EXPECT_EQ(cellsOf(images.at(0)), QList<MVXCell *>{kept});
    EXPECT_EQ(cellsOf(images.at(1)), QList<MVXCell *>{other});
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({2}));
    EXPECT_EQ(kept->frame().size(), QSizeF(160, 100));
    EXPECT_FALSE(kept->frame().intersects(other->frame()));

    // Packed from one cell per image: packing again moves nothing.
    const QRectF keptPlace = kept->frame();
    const QRectF otherPlace = other->frame();
    layout->rearrangeCells();
    EXPECT_EQ(kept->frame(), keptPlace);
    EXPECT_EQ(other->frame(), otherPlace);
}

// The cell is 800 wide and A4 about 595, so it cannot lie upright. Turned it takes 500 × 800,
// which fits.
TEST_F(NestedLayoutTest, ACellThatFitsOnlyTurnedStandsOnItsSide)
{
    MVXImage *image = builder.addImage({400, 250});
    MVXCell *cell = pictureCell(builder.page(0), {0, 0, 800, 500}, image);
    useNested();
    // frame() keeps the unturned size. A quarter turn about (500, 0) carries the 800 × 500
    // rectangle onto x 0 to 500 and y 0 to 800.
    EXPECT_EQ(cell->rotationValue(), 90.0f);
    // Turned about its origin, which lies at the top right of the space it takes.
    EXPECT_EQ(cell->frame(), QRectF(500, 0, 800, 500));
}

TEST_F(NestedLayoutTest, ArrangedCellsStayWhereTheUserPutsThemUntilRearranged)
{
    const QList<MVXImage *> images = addImages(2, {400, 250});
    MVXCell *first = pictureCell(builder.page(0), {200, 400, 160, 100}, images.at(0));
    pictureCell(builder.page(0), {0, 0, 160, 100}, images.at(1));
    auto *layout = useNested("bestcut");
    // Copied before the cell is moved, as the place that rearrangeCells() has to bring it back to.
    const QRectF packed = first->frame();

    first->setFrameAndRotationAndZ({300, 600, 160, 100}, 0, first->zValue());
    document()->updatePagesAndCells();
    EXPECT_EQ(first->frame(), QRectF(300, 600, 160, 100));
    // Margins ask for the update too, which still leaves the cells alone.
    builder.setPrintingMargins({1, 1, 1, 1});
    document()->updatePagesAndCells();
    EXPECT_EQ(first->frame(), QRectF(300, 600, 160, 100));

    // The packed frame was taken without margins, so they are cleared first; otherwise the cells
    // would be packed into a different printable area.
    builder.setPrintingMargins({});
    layout->rearrangeCells();
    EXPECT_EQ(first->frame(), packed);
}

TEST_F(NestedLayoutTest, ACellLargerThanThePageEvenTurnedIsScaledOntoAPageOfItsOwn)
{
    const QList<MVXImage *> images = addImages(2, {400, 400});
    MVXCell *huge = pictureCell(builder.page(0), {0, 0, 1000, 1000}, images.at(0));
    MVXCell *small = pictureCell(builder.page(1), {0, 0, 100, 100}, images.at(1));
    useNested();
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({1, 1}));
    // The cells change places. The one that fits is packed onto the first page, and the huge one,
    // which began there, follows on its own.
    EXPECT_EQ(small->page(), section()->pages().at(0));
    EXPECT_FALSE(huge->isDeleted());
    EXPECT_EQ(huge->page(), section()->pages().at(1));
    // The cell is square, so turning does not help and the page width limits both sides.
    EXPECT_NEAR(huge->frame().width(), a4.width(), 1e-3);
    EXPECT_NEAR(huge->frame().height(), a4.width(), 1e-3);
}

TEST_F(NestedLayoutTest, DroppedImagesAreNestedWithoutAQuestionInOneStep)
{
    int questions = 0;
    // The comma operator counts the alert and then answers it with 1, so a question would not hold
    // up the test but would show in the count.
    platform::AlertPresenter::setPresenter([&](const platform::Alert &) { return ++questions, 1; });
    auto *layout = useNested();
    const QList<MVXImportedImage> tall(3, candidate({400, 533}));
    EXPECT_TRUE(layout->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
        tall, builder.page(0), ~quint64(0), {0, 0}));
    EXPECT_EQ(questions, 0);
    EXPECT_TRUE(layout->cellsArranged());
    // The bottom-left rule lays them on their sides, two a page.
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({2, 1}));
    // A turned cell's frame still holds its unturned rectangle, so the bounding box is what must
    // lie on the page. Shrinking it by 0.001 on each side allows for rounding at the edges.
    for (const MVXCell *cell : allCells())
        EXPECT_TRUE(QRectF(QPointF(0, 0), a4).contains(cell->boundingBox().adjusted(1e-3, 1e-3, -1e-3, -1e-3)));

    // A single undo must take back the images and their cells together, so adding and packing have
    // to share one undo step. The page itself stays, empty.
    EXPECT_EQ(builder.undoManager().undoActionName(), "adding images");
    builder.undoManager().undo();
    EXPECT_TRUE(section()->images().isEmpty());
    EXPECT_EQ(cellsPerPage(), QList<qsizetype>({0}));
}

} // namespace
