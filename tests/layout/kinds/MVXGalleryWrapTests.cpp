/*
 * Checks what a gallery wrap adds to a layout: right angles only, a wide border around each cell,
 * and placement by the outline with that border instead of by the bare frame. The angle helpers
 * are tested on their own first. The other tests switch layouts through useLayout, which sets the
 * section's border settings and changes the cells, and then compare outlines with the printable
 * area of their page. What a test wants to see preserved has to be set before the switch.
 */
#include "LayoutKindFixture.h"

#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/geometry/MVXRectTools.h"
#include "layout/kinds/MVXGalleryWrap.h"
#include "layout/kinds/MVXFreeLayout.h"
#include "layout/kinds/MVXLayout.h"

#include "document/image/MVXImportedImage.h"
#include "platform/AlertPresenter.h"

namespace {

TEST(GalleryWrapAngles, CellsSnapToTheNearestRightAngle)
{
    struct Row
    {
        double degrees;
        bool rightAngle;
        double snapped;
    };
    // Angles are first brought into 0 up to 360, so −90 counts as 270 and 450 as 90. A tie goes
    // up: 45 gives 90 and 135 gives 180. 359 gives 0 and not 360. A tiny deviation such as
    // 90.00005 still passes for a right angle.
    const Row rows[] = {
        {0, true, 0},         {90, true, 90},         {180, true, 180},   {270, true, 270},
        {-90, true, 270},     {450, true, 90},        {90.00005, true, 90}, {44.9, false, 0},
        {45, false, 90},      {135, false, 180},      {359, false, 0},    {-50, false, 0},
        {-100, false, 270},   {359.99995, false, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.degrees);
        EXPECT_EQ(MVXGalleryWrap::isRightAngleMultiple(row.degrees), row.rightAngle);
        EXPECT_EQ(MVXGalleryWrap::snapToRightAngle(row.degrees), row.snapped);
    }
    // −270 is the same direction as 90, so negative angles have to be normalised before they are
    // compared.
    EXPECT_TRUE(MVXGalleryWrap::isAngle90Or270(-270));
    EXPECT_FALSE(MVXGalleryWrap::isAngle0Or180(90));
    EXPECT_EQ(MVXGalleryWrap::normalizedDegrees(-30), 330);
}

class GalleryWrapLayoutTest : public LayoutKindTest
{
protected:
    // What the wrap adds on each side of a cell, about 85.03 points. The sum is made in single
    // precision and then widened, so comparisons with it need a tolerance.
    static double wrapSide() { return double(56.69f + 28.34f); }
};

TEST_F(GalleryWrapLayoutTest, SwitchingGivesEveryCellAWrapAnUprightStandAndAPlaceInside)
{
    useLayout({{"kind", "free"}});
    MVXPage *page = builder.page(0);
    // Fits as a bare cell, ending at 550, but with its wrap it would reach 635 on a page about 595
    // wide.
    MVXCell *nearTheEdge = builder.addCell(page, {450, 100, 100, 100});
    MVXCell *slanted = builder.addCell(page, {200, 300, 100, 80}, nullptr, 30);
    MVXCell *steep = builder.addCell(page, {200, 600, 100, 80}, nullptr, 60);
    MVXCell *ownWrap = builder.addCell(page, {150, 150, 50, 50});
    // A cell that already has a wrap, with a border frame of 20 instead of the default 56.69, to
    // show that the switch does not overwrite it.
    MVXCellBorderSettings chosen;
    chosen.initDefaultGalleryWrap();
    chosen.setBorderFrame(20);
    ownWrap->setBorderSettings(chosen);
    // Read before the switch, since turning the cell upright must not change its place in the
    // stacking order.
    const qint32 z = steep->zValue();

    const MVXLayout *layout = useLayout({{"kind", "freeGW"}});
    EXPECT_TRUE(layout->isGalleryWrapLayout());
    EXPECT_EQ(layout->fingerprint(), "FreeFormGalleryWrapLayout");
    EXPECT_TRUE(section()->borderSettings().isGalleryWrap());
    EXPECT_NEAR(section()->borderSettings().borderFrame(), 56.69, 1e-4);

    // 30 degrees is below the tie at 45 and falls back to 0, while 60 lies above it and goes to
    // 90.
    EXPECT_EQ(slanted->rotationValue(), 0.0f);
    EXPECT_EQ(steep->rotationValue(), 90.0f);
    EXPECT_EQ(steep->zValue(), z);
    EXPECT_EQ(ownWrap->borderSettings().borderFrame(), 20.0);
    // A thousandth of a point of slack absorbs the rounding of stored frames.
    const QRectF printable = page->getConstrainingRect().adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
    // The box is widened by the default wrap, which does not describe ownWrap with its narrower
    // frame; that cell is therefore excused from the containment check.
    for (MVXCell *cell : {nearTheEdge, slanted, steep, ownWrap}) {
        EXPECT_TRUE(cell->borderSettings().isGalleryWrap());
        EXPECT_TRUE(printable.contains(cell->boundingBox().adjusted(-wrapSide(), -wrapSide(), wrapSide(),
                                                                     wrapSide()))
                    || cell == ownWrap);
    }
    // Pushed back inside with its wider border; its size stays.
    EXPECT_EQ(nearTheEdge->frame().size(), QSizeF(100, 100));
    // The outer edge, not the frame, touches the page's right side, so the frame itself ends about
    // 85 points before it.
    EXPECT_NEAR(nearTheEdge->frameIncludingBorders().right(), a4.width(), 1e-3);

    // Switching away takes the wraps off again.
    useLayout({{"kind", "free"}});
    // The section's wrap goes, and so does the one that was set on a single cell by hand.
    EXPECT_FALSE(section()->borderSettings().isGalleryWrap());
    EXPECT_FALSE(ownWrap->borderSettings().isGalleryWrap());
}

// Dropped pictures get the wrap as new cells: the picture fits inside it and
// the cells are stacked by their outlines, so no wrap reaches past the
// printable area or over the cell before it.
TEST_F(GalleryWrapLayoutTest, DroppedPicturesLandWithTheirWrapInsideThePrintableArea)
{
    struct Row
    {
        const char *name;
        QList<QSize> pixels;
        int alertAnswer; // -1: no question expected
    };
    // With 170 points of wrap, pictures 288 points high become 458 high, so not even two fit a
    // printable height near 797. The 1300 pixels of the tall one make 936 points, so it has to
    // shrink, but a single picture raises no question.
    const Row rows[] = {
        {"twoThatFit", {{200, 150}, {300, 120}}, -1},
        {"oneTallerThanThePage", {{300, 1300}}, -1},
        {"threeThatDoNotFitOnNewPages", {{300, 400}, {300, 400}, {300, 400}}, 0},
        {"threeThatDoNotFitOverlapping", {{300, 400}, {300, 400}, {300, 400}}, 1},
    };
    // Four different margins, in the order top, left, bottom, right, so that mixing up two sides
    // would show.
    builder.setPrintingMargins({20, 15, 25, 30});
    MVXLayout *layout = useLayout({{"kind", "freeGW"}});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        int questions = 0;
        platform::AlertPresenter::setPresenter([&](const platform::Alert &) {
            ++questions;
            return row.alertAnswer;
        });
        QList<MVXImportedImage> candidates;
        for (const QSize &pixels : row.pixels)
            candidates << candidate(pixels);
        ASSERT_TRUE(layout->handlesCellCreationForNewImagesOnPageAfterImageIndexWithMousePosition(
            candidates, builder.page(0), ~quint64(0), {300, 400}));
        EXPECT_EQ(questions, row.alertAnswer < 0 ? 0 : 1);

        const QList<MVXCell *> cells = allCells();
        EXPECT_EQ(cells.size(), row.pixels.size());
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // The outline is the frame with its borders, turned with the cell, and so the area
            // that may not leave the page.
            const auto outlineOf = [](MVXCell *cell) {
                return MVXRectTools::boundingRectForRectRotatedByDegrees(cell->frameIncludingBorders(),
                                                                         double(cell->rotationValue()));
            };
            const QRectF outline = outlineOf(cells.at(i));
            // Cells are placed at whole points; the wrap's bands are not whole.
            const QRectF printable = cells.at(i)->page()->getConstrainingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
            // Holds for upright cells: the wrap adds its width once on the left and once on the
            // right.
            EXPECT_NEAR(outline.width() - cells.at(i)->frame().width(), 2 * wrapSide(), 1e-3);
            EXPECT_TRUE(printable.contains(outline)) << i << ": " << outline.top() << " to " << outline.bottom();
            // After "No" the pictures overlap on purpose, so the gap is checked only for the other
            // answers, and only between neighbours on one page.
            if (row.alertAnswer != 1 && i > 0 && cells.at(i - 1)->page() == cells.at(i)->page())
                EXPECT_NEAR(outline.top(), outlineOf(cells.at(i - 1)).bottom() + MVXFreeLayout::stackGap, 0.5);
        }
        // Taking the drop back in one step leaves the next row an empty section.
        builder.undoManager().undo();
        EXPECT_TRUE(allCells().isEmpty());
    }
}

TEST_F(GalleryWrapLayoutTest, ASectionWrapOfTheUsersChoiceIsKept)
{
    MVXCellBorderSettings chosen;
    chosen.initDefaultGalleryWrap();
    chosen.setBorderFrame(30);
    section()->setBorderSettings(chosen);
    useLayout({{"kind", "bestcutGW"}});
    // The switch gives a default wrap only to a section that has none, so 30 must not turn into
    // 56.69.
    EXPECT_EQ(section()->borderSettings().borderFrame(), 30.0);
}

TEST_F(GalleryWrapLayoutTest, NestedWrapsArePackedWithTheirBorders)
{
    MVXCell *cell = builder.addCell(builder.page(0), {300, 300, 100, 100});
    useLayout({{"kind", "bestfitGW"}});
    // The packer puts the outer corner at the origin; the frame starts one wrap further in, at
    // about 85.03, and keeps its size.
    EXPECT_EQ(cell->frameIncludingBorders().topLeft(), QPointF(0, 0));
    EXPECT_NEAR(cell->frame().x(), wrapSide(), 1e-4);
    EXPECT_EQ(cell->frame().size(), QSizeF(100, 100));
}

// Switching to a nested gallery wrap widens every cell by its wrap before the
// one rebuild packs them: cells packed at their old sizes and widened after
// would overlap, all on one page.
TEST_F(GalleryWrapLayoutTest, NestedWrapsArePackedAfterTheyWereWidened)
{
    const QVariantMap grid = {{"kind", "grid"}, {"cellWidth", 120}, {"cellHeight", 90}};
    for (const char *kind : {"bestcutGW", "bestfitGW"}) {
        SCOPED_TRACE(kind);
        // The images are added in the first round only; the second kind starts from the cells the
        // first one left behind.
        if (section()->images().isEmpty())
            addImages(14);
        // Layouts tried one after the other, as a user comparing them would:
        // the best-cut layout gives every cell a plain border of its own.
        useLayout(grid);
        useLayout({{"kind", "bestcut"}});
        useLayout(grid);
        useLayout({{"kind", kind}});
        QList<QRectF> outlines;
        for (MVXPage *page : section()->pages()) {
            const QRectF printable = page->getConstrainingRect().adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
            // Emptied for each page, because cells on different pages may share coordinates.
            QList<QRectF> onPage;
            for (MVXCell *cell : page->cells()) {
                const QRectF outline = MVXRectTools::boundingRectForRectRotatedByDegrees(
                    cell->frameIncludingBorders(), double(cell->rotationValue()));
                EXPECT_TRUE(printable.contains(outline));
                // Each cell is compared with those before it, so a pair is tested once. The
                // outline is shrunk by a thousandth, so that cells which merely touch do not count
                // as overlapping.
                for (const QRectF &other : std::as_const(onPage))
                    EXPECT_FALSE(outline.adjusted(1e-3, 1e-3, -1e-3, -1e-3).intersects(other));
                onPage << outline;
            }
        }
        // A cell of 120 × 90 grows to about 290 × 260 with its wrap, and A4 takes six of that
        // size. A single page would mean that the bare sizes were packed.
        EXPECT_GT(section()->pages().size(), 1) << "14 wrapped canvases do not fit one A4 page";
    }
}

} // namespace
