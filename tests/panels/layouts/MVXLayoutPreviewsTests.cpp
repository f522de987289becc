#include "panels/layouts/MVXLayoutPreviews.h"

#include "layout/kinds/MVXLayout.h"

#include "LayoutBrowserFixture.h"
#include "ModelBuilder.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

QColor pixel(const QImage &image, double x, double y)
{
    return image.pixelColor(int(x), int(y));
}

const QSizeF tileBox(70, 88);

TEST(LayoutPreviews, ThePageIsFittedIntoTheBox)
{
    struct Row
    {
        const char *name;
        QSizeF page;
        QSizeF box;
        double scale;
    };
    const double a4Scale = 88 / 841.89;
    const Row rows[] = {
        {"A4 in a tile", {595.28, 841.89}, {595.28 * a4Scale, 88}, a4Scale},
        {"landscape A4 in a tile", {841.89, 595.28}, {70, 595.28 * 70 / 841.89}, 70 / 841.89},
        // Roll paper has no height: the page takes the box's proportions.
        {"roll in a tile", {600, inf}, {70, 88}, 70.0 / 600},
        // No page: the box stays, the factor is 1.
        {"no width", {0, 800}, tileBox, 1},
        {"negative height", {600, -1}, tileBox, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MVXLayoutPreviews previews(row.page, {});
        QSizeF box = tileBox;
        EXPECT_NEAR(previews.adjustImageSize(box), row.scale, 1e-9);
        EXPECT_NEAR(box.width(), row.box.width(), 1e-6);
        EXPECT_NEAR(box.height(), row.box.height(), 1e-6);
    }
}

TEST(LayoutPreviews, WithoutAPageThereAreNoPictures)
{
    ModelBuilder model;
    MVXLayout *grid = makeLayout(model, {{"kind", "grid"}, {"cellWidth", 100}, {"cellHeight", 100}});
    for (const QSizeF &page : {QSizeF(0, 800), QSizeF(600, 0), QSizeF(-5, 800)}) {
        const MVXLayoutPreviews previews(page, {});
        EXPECT_TRUE(previews.previewImage(*grid, tileBox, true).isNull());
        EXPECT_TRUE(previews.unselectableImage(tileBox).isNull());
    }
}

TEST(LayoutPreviews, CellsAreDrawnWhereTheTemplatePutsThemTurnedAsItTurnsThem)
{
    ModelBuilder model;
    // One slot turned a quarter: from (300, 100) it covers x 200…300, y 100…300.
    MVXLayout *custom = makeLayout(
        model, {{"kind", "custom"},
                {"name", "turned"},
                {"cellDefinitions", QVariantList{QVariantMap{{"imageIndex", 0}, {"width", 200}, {"height", 100},
                                                             {"x", 300}, {"y", 100}, {"rotation", 90}}}}});
    // Page and box of one size: one pixel per point.
    const MVXLayoutPreviews previews(QSizeF(600, 800), {});
    const QImage on = previews.previewImage(*custom, QSizeF(600, 800), true);
    ASSERT_EQ(on.size(), QSize(600, 800));
    EXPECT_EQ(pixel(on, 250, 250), QColor(Qt::gray));
    EXPECT_EQ(pixel(on, 400, 150), QColor(Qt::white)); // where the slot would lie unturned
    EXPECT_EQ(pixel(on, 10, 10), QColor(Qt::white));
    // A user template repeats its slots on every page: only page 0 is drawn, and drawing ends.
    const QImage off = previews.previewImage(*custom, QSizeF(600, 800), false);
    EXPECT_EQ(pixel(off, 250, 250), QColor(Qt::lightGray));
}

TEST(LayoutPreviews, OnARollAGridIsDrawnOnAtLeastItsMinimumHeight)
{
    ModelBuilder model;
    const MVXEdgeInsets margins{10, 10, 10, 10};
    const MVXLayoutPreviews previews(QSizeF(600, inf), margins);
    struct Row
    {
        const char *name;
        double cellHeight;
    };
    // Small cells fill the whole picture; one cell taller than the picture's
    // page still gets a page that holds it.
    const Row rows[] = {{"small cells", 100}, {"one tall cell", 1500}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        MVXLayout *grid = makeLayout(model, {{"kind", "grid"},
                                             {"cellWidth", 100},
                                             {"cellHeight", row.cellHeight},
                                             {"horizontalPadding", 0},
                                             {"verticalPadding", 0}});
        const QImage picture = previews.previewImage(*grid, tileBox, true);
        ASSERT_EQ(picture.size(), QSize(70, 88));
        EXPECT_EQ(pixel(picture, 5, 85), QColor(Qt::gray));
        EXPECT_EQ(pixel(picture, 5, 0), QColor(Qt::white)); // the top margin
    }
}

TEST(LayoutPreviews, TheCrossRunsCornerToCornerInThePagesProportions)
{
    const MVXLayoutPreviews previews(QSizeF(400, 800), {});
    const QImage cross = previews.unselectableImage(tileBox);
    ASSERT_EQ(cross.size(), QSize(44, 88));
    // On the diagonals (drawn smooth, so darker than white rather than exactly gray), and between them.
    EXPECT_LT(pixel(cross, 22, 44).red(), 230);
    EXPECT_LT(pixel(cross, 1, 2).red(), 230);
    EXPECT_LT(pixel(cross, 42, 4).red(), 230);
    EXPECT_EQ(pixel(cross, 22, 10), QColor(Qt::white));
    EXPECT_EQ(pixel(cross, 4, 44), QColor(Qt::white));
    // Every unusable template of a reload shares the one bitmap; another box gets a cross of its own.
    EXPECT_EQ(previews.unselectableImage(tileBox).cacheKey(), cross.cacheKey());
    EXPECT_EQ(previews.unselectableImage(QSizeF(35, 44)).size(), QSize(22, 44));
    EXPECT_EQ(previews.unselectableImage(tileBox).size(), QSize(44, 88));
}

} // namespace
