/*
 * Tests the arithmetic of the grid layout and then its effect on real pages. A grid is described
 * either by columns and rows, which divide the area, or by a cell size, which is repeated as often
 * as it fits. cellsPerPageDimensions turns the settings and an area into GridDimensions,
 * rectForIndexInGrid turns those into one cell's rectangle, and the preview enumeration adds the
 * margins. GridGeometry needs just a context with layout objects, while the last test builds whole
 * documents and counts the cells on each page.
 */
#include "MOGenerated/MVXDocumentModel.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXGridLayout.h"

#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include "ModelBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const QSizeF a4(595.2756, 841.8898);

// Zero means not set: a test fills in either the cell size or columns and rows, and the paddings
// go with both.
struct GridSettings
{
    float cellWidth = 0, cellHeight = 0;
    qint32 columns = 0, rows = 0;
    float horizontalPadding = 0, verticalPadding = 0;
};

class GridGeometry : public ::testing::Test
{
protected:
    MVXGridLayout *grid(const GridSettings &s)
    {
        MVXGridLayout *layout = MVXGridLayout::insertInManagedObjectContext(&context);
        layout->setCellWidthValue(s.cellWidth);
        layout->setCellHeightValue(s.cellHeight);
        // The qualified name calls the generated base setter directly, past any setter of the same
        // name in MVXGridLayout, so the raw value is stored as given.
        layout->gen::MVXGridLayout::setColumnsValue(s.columns);
        layout->gen::MVXGridLayout::setRowsValue(s.rows);
        layout->setHorizontalPaddingValue(s.horizontalPadding);
        layout->setVerticalPaddingValue(s.verticalPadding);
        return layout;
    }

    store::ManagedObjectContext context{gen::documentModel()};
};

TEST_F(GridGeometry, RowsAndColumnsSplitTheArea)
{
    const MVXGridLayout *layout = grid({.columns = 3, .rows = 2, .horizontalPadding = 10, .verticalPadding = 10});
    GridDimensions g;
    EXPECT_EQ(layout->cellsPerPageDimensions(a4, &g), 6);
    // Two gaps of 10 come off the width and one off the height: (595.2756 − 20) / 3 = 191.7585 and
    // (841.8898 − 10) / 2 = 415.9449.
    EXPECT_NEAR(g.width, 191.7585333333, 1e-9);
    EXPECT_NEAR(g.height, 415.9449, 1e-9);
    EXPECT_EQ(g.x, 0.0);
    EXPECT_EQ(g.y, 0.0);
    EXPECT_EQ(g.horizontalSpacing, 10.0);
    EXPECT_EQ(g.verticalSpacing, 10.0);
    EXPECT_EQ(g.columns, 3);
    EXPECT_EQ(g.rows, 2);

    // Indexes run along the rows from 0: index 4 in three columns is column 1 of row 1, so x is
    // one width plus one gap, 201.7585, and y is 415.9449 + 10.
    const QRectF fifth = MVXGridLayout::rectForIndexInGrid(4, g);
    EXPECT_NEAR(fifth.x(), 201.7585333333, 1e-9);
    EXPECT_NEAR(fifth.y(), 425.9449, 1e-9);
    EXPECT_EQ(fifth.size(), QSizeF(g.width, g.height));
    // A grid of columns and rows has no cell height to go by and reports 100; one with a cell size
    // reports that height, 300 in the next test.
    EXPECT_EQ(layout->minPageHeight(), 100.0);
}

TEST_F(GridGeometry, FixedCellsSpreadTheLeftoverEvenly)
{
    const MVXGridLayout *layout =
        grid({.cellWidth = 200, .cellHeight = 300, .horizontalPadding = 10, .verticalPadding = 10});
    GridDimensions g;
    EXPECT_EQ(layout->cellsPerPageDimensions(a4, &g), 4);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.rows, 2);
    // The padding decides how many cells fit, not how far apart they end up. Two cells leave
    // 595.2756 − 400 = 195.2756 points, shared by three gaps of 65.0919; vertically 241.8898 / 3 =
    // 80.6299.
    EXPECT_NEAR(g.x, 65.0918666667, 1e-9);
    EXPECT_NEAR(g.horizontalSpacing, 65.0918666667, 1e-9);
    EXPECT_NEAR(g.y, 80.6299333333, 1e-9);
    EXPECT_NEAR(g.verticalSpacing, 80.6299333333, 1e-9);
    // The gap after the last column is the same as the one before the first.
    const QRectF last = MVXGridLayout::rectForIndexInGrid(3, g);
    EXPECT_NEAR(a4.width() - last.right(), g.x, 1e-9);
    EXPECT_NEAR(a4.height() - last.bottom(), g.y, 1e-9);
    EXPECT_EQ(layout->minPageHeight(), 300.0);
}

TEST_F(GridGeometry, RollPaperHasRowsWithoutEndOnlyForFixedCells)
{
    const QSizeF roll(a4.width(), inf);
    const MVXGridLayout *fixed =
        grid({.cellWidth = 200, .cellHeight = 300, .horizontalPadding = 10, .verticalPadding = 10});
    GridDimensions g;
    // The number of rows is the largest 64-bit value and cannot be multiplied, so the count per
    // page uses rollRowsPerPage instead.
    EXPECT_EQ(fixed->cellsPerPageDimensions(roll, &g), 2 * MVXGridLayout::rollRowsPerPage);
    EXPECT_EQ(g.columns, 2);
    EXPECT_EQ(g.rows, std::numeric_limits<qint64>::max());
    // An endless height leaves nothing to share out, so the rows start at 0 and take over the
    // horizontal gap.
    EXPECT_EQ(g.y, 0.0);
    EXPECT_EQ(g.verticalSpacing, g.horizontalSpacing);
    EXPECT_TRUE(fixed->isCompatibleWithPageSizeAndMargins(roll, {}));

    const MVXGridLayout *split = grid({.columns = 3, .rows = 2});
    // An endless height cannot be divided by two rows. g still holds the values of the call
    // before, so this also shows that it is reset.
    EXPECT_EQ(split->cellsPerPageDimensions(roll, &g), 0);
    EXPECT_EQ(g, GridDimensions{});
    EXPECT_FALSE(split->isCompatibleWithPageSizeAndMargins(roll, {}));
}

TEST_F(GridGeometry, SettingsWithoutRoomGiveTheEmptyGrid)
{
    struct Row
    {
        const char *name;
        GridSettings settings;
        QSizeF page;
    };
    // Each row defeats the calculation in its own way. A padding of −10 on a width of 10 gives a
    // step of zero, and −20 a negative one. Two gaps of 400 exceed the width of 595. A NaN is
    // neither greater nor smaller than anything, so a plain comparison with zero would let it
    // through.
    const Row rows[] = {
        {"noCellSize", {}, a4},
        {"zeroWidth", {.cellWidth = 0, .cellHeight = 300}, a4},
        {"negativeHeight", {.cellWidth = 200, .cellHeight = -5}, a4},
        {"paddingCancelsWidth", {.cellWidth = 10, .cellHeight = 10, .horizontalPadding = -10}, a4},
        {"paddingBeyondHeight", {.cellWidth = 10, .cellHeight = 10, .verticalPadding = -20}, a4},
        {"cellWiderThanPage", {.cellWidth = 600, .cellHeight = 10}, a4},
        {"cellTallerThanPage", {.cellWidth = 10, .cellHeight = 900}, a4},
        {"paddingEatsTheColumns", {.columns = 3, .rows = 2, .horizontalPadding = 400}, a4},
        {"paddingEatsTheRows", {.columns = 3, .rows = 2, .verticalPadding = 900}, a4},
        {"noArea", {.columns = 1, .rows = 1}, {0, 0}},
        {"negativeArea", {.columns = 1, .rows = 1}, {-10, 100}},
        {"areaNotANumber", {.cellWidth = 10, .cellHeight = 10}, {std::nan(""), 100}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MVXGridLayout *layout = grid(row.settings);
        // Filled with ones, so that a call which returned 0 without clearing the result would be
        // caught.
        GridDimensions g{1, 1, 1, 1, 1, 1, 1, 1};
        EXPECT_EQ(layout->cellsPerPageDimensions(row.page, &g), 0);
        EXPECT_EQ(g, GridDimensions{});
        EXPECT_FALSE(layout->isCompatibleWithPageSizeAndMargins(row.page, {}));
        int rects = 0;
        layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
            row.page, {}, [&](quint64, const QRectF &, double, quint64, quint64, bool &) { ++rects; });
        EXPECT_EQ(rects, 0);
    }
}

TEST_F(GridGeometry, CountsAreCapped)
{
    GridDimensions g;
    // 595.2756 / 0.001 would give some 595,000 columns, so the cap takes effect in both
    // directions.
    const MVXGridLayout *dust = grid({.cellWidth = 0.001f, .cellHeight = 0.001f});
    EXPECT_EQ(dust->cellsPerPageDimensions(a4, &g), MVXGridLayout::maximumCount * MVXGridLayout::maximumCount);
    EXPECT_EQ(g.columns, MVXGridLayout::maximumCount);
    EXPECT_EQ(g.rows, MVXGridLayout::maximumCount);
    // The cells stay spread over the whole width.
    EXPECT_NEAR(MVXGridLayout::rectForIndexInGrid(quint64(g.columns - 1), g).right() + g.x, a4.width(), 1e-6);

    // Large counts given directly are capped as well, and the width is then divided by the capped
    // number: without paddings it is the page width over maximumCount.
    const MVXGridLayout *many = grid({.columns = std::numeric_limits<qint32>::max(), .rows = 100000});
    EXPECT_EQ(many->cellsPerPageDimensions(a4, &g), MVXGridLayout::maximumCount * MVXGridLayout::maximumCount);
    EXPECT_NEAR(g.width, a4.width() / double(MVXGridLayout::maximumCount), 1e-12);
}

TEST_F(GridGeometry, ATemplateForOnePaperSizeFitsThatSizeToWholePoints)
{
    MVXGridLayout *layout = grid({.columns = 2, .rows = 2});
    layout->setUsedForPageWidthValue(595);
    layout->setUsedForPageHeightValue(842);
    struct Row
    {
        QSizeF page;
        bool compatible;
    };
    // Both sides are rounded before comparing: 595.2756 × 841.8898 becomes 595 × 842, while 595.5
    // becomes 596 and 841.4 becomes 841. Swapped sides do not match. The margins of 50 play no
    // part.
    const Row rows[] = {
        {a4, true},
        {{595.49, 842.49}, true},
        {{594.5, 841.5}, true}, // halves round away from zero
        {{595.5, 842}, false},
        {{595, 841.4}, false},
        {{842, 595}, false},
        {{595, inf}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(qPrintable(QStringLiteral("%1 x %2").arg(row.page.width()).arg(row.page.height())));
        EXPECT_EQ(layout->isCompatibleWithPageSizeAndMargins(row.page, {50, 50, 50, 50}), row.compatible);
    }
}

TEST_F(GridGeometry, PlaceholdersAreTheCellsOfPageZeroInPageCoordinates)
{
    // Four different values in the order top, left, bottom, right: the first cell must start at x
    // 20 and y 10.
    const MVXEdgeInsets margins{10, 20, 30, 40};
    const MVXGridLayout *layout = grid({.columns = 3, .rows = 2, .horizontalPadding = 10, .verticalPadding = 10});
    QList<QRectF> rects;
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        a4, margins, [&](quint64 page, const QRectF &rect, double rotation, quint64 image, quint64 count, bool &) {
            EXPECT_EQ(page, 0u);
            EXPECT_EQ(rotation, 0.0);
            EXPECT_EQ(image, 0u);
            EXPECT_EQ(count, 0u);
            rects << rect;
        });
    ASSERT_EQ(rects.size(), 6);
    GridDimensions g;
    // The grid is computed for the printable area, less 20 + 40 across and 10 + 30 down, and
    // afterwards moved by the left and top margins.
    layout->cellsPerPageDimensions(QSizeF(a4.width() - 60, a4.height() - 40), &g);
    EXPECT_EQ(rects.first(), QRectF(20, 10, g.width, g.height));
    EXPECT_EQ(rects.last(), MVXGridLayout::rectForIndexInGrid(5, g).translated(20, 10));

    int calls = 0;
    layout->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        a4, margins, [&](quint64, const QRectF &, double, quint64, quint64, bool &stop) { stop = ++calls == 2; });
    EXPECT_EQ(calls, 2);

    // On roll paper the preview is one page of minPageHeight: one row of fixed cells.
    const MVXGridLayout *fixed =
        grid({.cellWidth = 200, .cellHeight = 300, .horizontalPadding = 10, .verticalPadding = 10});
    // Still holds the six rectangles of the first grid, which would spoil the count.
    rects.clear();
    fixed->enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        QSizeF(a4.width(), inf), margins,
        [&](quint64, const QRectF &rect, double, quint64, quint64, bool &) { rects << rect; });
    // The printable width of 535.28 takes two cells of 200 with their padding. Equal y values show
    // that both are in the same row.
    ASSERT_EQ(rects.size(), 2);
    EXPECT_EQ(rects.at(0).y(), rects.at(1).y());
}

// A rows × columns grid fills every page with all its rows: the last row's
// bottom edge comes out a rounding error past the printable bottom (the cell
// height is made with single-precision paddings), which must not push it
// onto the next page.
TEST(GridPages, EveryRowOfARowsByColumnsGridStaysOnItsPage)
{
    struct Row
    {
        const char *name;
        QSizeF paper;
        double margin;
        qint32 columns, rows;
        double padding;
    };
    const QSizeF letter(612, 792);
    // The paddings are stored in single precision, so 5.6693 is not kept exactly. Six rows on A4
    // are (841.8898 − 5 × 5.6693) / 6 = 135.59 points high, and adding them up again may end
    // slightly past the bottom.
    const Row rows[] = {
        {"4 × 6 on A4, no margins", a4, 0, 4, 6, 5.6693},
        {"4 × 6 on A4, no margins, padding 10", a4, 0, 4, 6, 10},
        {"contact sheet on A4, no margins", a4, 0, 5, 6, 5.6693},
        {"contact sheet on A4, 9 pt margins", a4, 9, 5, 6, 5.6693},
        {"contact sheet on A4, 12 pt margins", a4, 12, 5, 6, 5.6693},
        {"contact sheet on Letter, 8.5 pt margins", letter, 8.5, 5, 6, 5.6693},
    };
    // Keeps the settings in memory, so that the test neither reads nor changes stored ones.
    platform::UserDefaults::useInMemoryStandard();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new document for each row, so no pages or cells carry over from the paper before.
        ModelBuilder builder;
        builder.setPrintingMargins({row.margin, row.margin, row.margin, row.margin});
        builder.setPageSize(row.paper);
        const int perPage = row.columns * row.rows;
        // Two full pages of images, so that a row pushed off the first page also upsets the
        // second.
        for (int i = 0; i < 2 * perPage; ++i)
            builder.addImage({30, 20});
        platform::Result<MVXLayout *> grid = MVXLayout::insertInManagedObjectContextWithValues(
            &builder.context(), {{"kind", "grid"},
                                 {"identifier", "grid"},
                                 {"columns", row.columns},
                                 {"rows", row.rows},
                                 {"horizontalPadding", row.padding},
                                 {"verticalPadding", row.padding}});
        // The result has to be checked before it is dereferenced for setLayout.
        ASSERT_TRUE(grid);
        builder.inStep([&] { builder.section()->setLayout(*grid); });
        QList<qsizetype> counts;
        for (const MVXPage *page : builder.section()->pages())
            counts << page->cells().size();
        // For 4 × 6 this is 24 and 24; if the last row slipped, the counts would be 20, 20 and 8.
        EXPECT_EQ(counts, QList<qsizetype>({perPage, perPage}));
    }
}

} // namespace
