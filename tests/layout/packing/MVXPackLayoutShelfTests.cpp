/*
 * Checks shelf packing on two levels. First a single shelf is asked what it can hold and is given
 * items directly; then whole runs go through pack() with an MVXPackLayoutShelf, and the placed
 * rectangles, turning flags, order and open or closed shelves are compared with values worked out
 * by hand. pack() takes the items it places out of the list it is given, so a test that packs the
 * same items again has to refill the list, and what is still in it shows what was left over.
 */
#include "PackingTestSupport.h"

#include "layout/packing/MVXPackLayoutShelf.h"
#include "layout/packing/MVXShelf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace packing_test;

namespace {

constexpr MVXPackAlgorithmCode kAreaFit = 0x40100040000;
constexpr MVXPackAlgorithmCode kHeightFit = 0x40100200000;
constexpr MVXPackAlgorithmCode kWidthFitFirstItem = 0x40200400000;
constexpr MVXPackAlgorithmCode kHeightFitFirstItem = 0x40200200000;

MVXShelf closedShelf(const QRectF &rect)
{
    MVXShelf shelf(rect);
    shelf.setOpen(false);
    return shelf;
}

} // namespace

// The shelf starts at y = 10 in a bin 100 high, so while open it may grow to 90: a height of 90
// fits and 91 does not. Closed, it stays at 20. The width left is 70 either way, which is why 20 x
// 71 fails even when turned to 71 x 20.
TEST(Shelf, FitsByWidthLeftAndByHeightItMayGrowTo)
{
    const MVXShelf open(QRectF(30, 10, 70, 20));
    const MVXShelf closed = closedShelf(QRectF(30, 10, 70, 20));
    struct Case
    {
        const char *name;
        const MVXShelf &shelf;
        QSizeF size;
        bool mayBeFlipped;
        bool fits;
    };
    const Case cases[] = {
        {"openGrowsToTheBin", open, {70, 90}, false, true},
        {"openBeyondTheBin", open, {70, 91}, true, false},
        {"tooWideUpright", open, {80, 20}, false, false},
        {"tooWideButTurns", open, {80, 20}, true, true},
        {"closedKeepsItsHeight", closed, {70, 21}, false, false},
        {"closedExactHeight", closed, {70, 20}, false, true},
        {"closedFitsTurned", closed, {20, 70}, true, true},
        {"closedTooHighUprightTooWideTurned", closed, {20, 71}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.shelf.canFitSizeMaxHeight(c.size, 100, c.mayBeFlipped), c.fits);
    }
    // An open shelf answers with the larger of its own height and the one asked for; a closed one
    // keeps its own.
    EXPECT_EQ(open.shelfHeightForHeight(35), 35);
    EXPECT_EQ(open.shelfHeightForHeight(5), 20);
    EXPECT_EQ(closed.shelfHeightForHeight(35), 20);
    EXPECT_EQ(open.description(), "MVXShelf {{30, 10}, {70, 20}} (open)");
    EXPECT_EQ(closed.description(), "MVXShelf {{30, 10}, {70, 20}} (closed)");
}

TEST(Shelf, TakesItemsWithPaddingExceptAtTheEndOfTheRow)
{
    MVXShelf shelf(QRectF(0, 0, 100, 20));
    // The row start moves by 30 + 5 = 35 and the height grows from 20 to 25, without the vertical
    // padding of 7. Occupancy counts the horizontal padding, hence 35 x 25.
    shelf.addSizeWithPadding(QSizeF(30, 25), QSizeF(5, 7));
    EXPECT_EQ(box(shelf.rect()), (Box{35, 0, 65, 25}));
    EXPECT_EQ(shelf.occupancy(), 35.0 * 25);
    shelf.addSizeWithPadding(QSizeF(60, 10), QSizeF(5, 7));
    EXPECT_EQ(box(shelf.rect()), (Box{100, 0, 0, 25}));
    // The second item adds its own height of 10, not the 25 of the shelf.
    EXPECT_EQ(shelf.occupancy(), 35.0 * 25 + 65.0 * 10);

    // The last item gets no padding; the sliver narrower than the padding is given up.
    MVXShelf ending(QRectF(0, 0, 100, 20));
    // 97 leaves 3, less than the padding of 5, so the width left becomes 0 and occupancy counts 97
    // x 10 alone. A 2 x 2 item would fit into those 3 but must be refused below.
    ending.addSizeWithPadding(QSizeF(97, 10), QSizeF(5, 0));
    EXPECT_EQ(box(ending.rect()), (Box{100, 0, 0, 20}));
    EXPECT_EQ(ending.occupancy(), 970.0);
    EXPECT_FALSE(ending.canFitSizeMaxHeight(QSizeF(2, 2), 100, true));
}

TEST(ShelfPacker, PortraitItemStartingAShelfLiesFlat)
{
    struct Case
    {
        const char *name;
        QSizeF item;
        bool mayBeFlipped;
        Box rect;
        bool flipped;
    };
    const Case cases[] = {
        {"portraitTurns", {30, 60}, true, {0, 0, 60, 30}, true},
        {"turningNotAllowed", {30, 60}, false, {0, 0, 30, 60}, false},
        {"squareNeverTurns", {40, 40}, true, {0, 0, 40, 40}, false},
        {"tallerThanTheBinIsWide", {30, 120}, true, {0, 0, 30, 120}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXPackLayoutShelf packer;
        QList<MVXBinItem> items = itemsOfSizes({c.item});
        PackOptions options;
        options.mayBeFlipped = c.mayBeFlipped;
        const auto placed = pack(packer, items, kAreaFit, QSizeF(100, 200), options);
        ASSERT_EQ(placed->size(), 1);
        EXPECT_EQ(box(placed->front().rect()), c.rect);
        EXPECT_EQ(placed->front().flipped(), c.flipped);
    }
}

TEST(ShelfPacker, ClosedShelfTakesOnlyWhatItsHeightHolds)
{
    // Largest area first: A opens shelf 1 (height 30); B is too wide for the
    // rest of it and opens shelf 2, closing shelf 1. C (height 31) would fit
    // shelf 1 if it could still grow; D (height 30) does fit it.
    MVXPackLayoutShelf packer;
    // The areas are 900, 930, 1750 and 1800, so packing runs backwards through the list: A is
    // instance 3, B is 2, C is 1 and D is 0.
    QList<MVXBinItem> items = itemsOfSizes({{30, 30}, {30, 31}, {50, 35}, {60, 30}});
    const auto placed = pack(packer, items, kHeightFitFirstItem, QSizeF(100, 100));
    EXPECT_EQ(instancesOf(*placed), (std::vector<quint64>{3, 2, 1, 0}));
    // C goes behind B at x = 50 and leaves 20 on shelf 2, so D, 30 wide, has room only on shelf 1
    // at x = 60.
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 60, 30}, {0, 30, 50, 35}, {50, 30, 30, 31}, {60, 0, 30, 30}}));
    ASSERT_EQ(packer.shelves().size(), 2u);
    EXPECT_FALSE(packer.shelves()[0].open());
    EXPECT_TRUE(packer.shelves()[1].open());
}

TEST(ShelfPacker, ItemTooWideForTheRestOfAShelfTurnsOrWaits)
{
    QList<MVXBinItem> items = itemsOfSizes({{70, 40}, {40, 25}});
    MVXPackLayoutShelf packer;
    auto placed = pack(packer, items, kAreaFit, QSizeF(100, 100));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 70, 40}, {0, 40, 40, 25}}));

    // The first run emptied the list. The packer is used again on purpose: shelves kept from that
    // run would move the first item away from the origin.
    items = itemsOfSizes({{70, 40}, {40, 25}});
    PackOptions options;
    options.mayBeFlipped = true;
    placed = pack(packer, items, kAreaFit, QSizeF(100, 100), options);
    // Shelf 1 has 30 left: too little for 40 upright, enough for 25 turned, and the turned height
    // of 40 is just that of the shelf.
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 70, 40}, {70, 0, 25, 40}}));
    EXPECT_TRUE(placed->back().flipped());
}

TEST(ShelfPacker, EqualShelfScoresGoToTheUpperShelf)
{
    // Both shelves have 40 left after x = 60: width fit scores 10 on each.
    MVXPackLayoutShelf packer;
    QList<MVXBinItem> items = itemsOfSizes({{60, 30}, {60, 20}, {30, 10}});
    const auto placed = pack(packer, items, kWidthFitFirstItem, QSizeF(100, 100));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 60, 30}, {0, 30, 60, 20}, {60, 0, 30, 10}}));
}

TEST(ShelfPacker, FirstItemModeStopsAtTheFirstMisfit)
{
    // The wide item comes first by area and fits no shelf: the bin ends at once.
    QList<MVXBinItem> items = itemsOfSizes({{10, 20}, {120, 10}});
    MVXPackLayoutShelf packer;
    auto placed = pack(packer, items, kHeightFitFirstItem, QSizeF(100, 100));
    EXPECT_TRUE(placed->isEmpty());
    EXPECT_EQ(items.size(), 2);

    // Every item competing: the tallest starts a shelf, then the wide one ends the bin.
    placed = pack(packer, items, kHeightFit, QSizeF(100, 100));
    EXPECT_EQ(instancesOf(*placed), (std::vector<quint64>{0}));
    EXPECT_EQ(instancesOf(items), (std::vector<quint64>{1}));
}

TEST(ShelfPacker, RollPaperMeasuresDownToTheLastShelf)
{
    struct Case
    {
        const char *name;
        std::initializer_list<QSizeF> items;
        QSizeF padding;
        double occupancy;
    };
    const Case cases[] = {
        {"oneFullShelf", {{50, 20}, {50, 20}}, {0, 0}, 1.0},
        {"threeShelvesWithPadding", {{60, 20}, {60, 20}, {60, 20}}, {0, 10}, 3600.0 / 8000.0},
        {"lastItemWithoutPadding", {{45, 50}, {45, 50}}, {10, 0}, 0.9},
        {"empty", {}, {0, 0}, 0.0},
        // The shelf that the too-wide item would have started holds nothing and is not counted.
        {"tooWideAfterAShelf", {{60, 40}, {150, 10}}, {0, 0}, 2400.0 / 4000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXPackLayoutShelf packer;
        QList<MVXBinItem> items = itemsOfSizes(c.items);
        PackOptions options;
        options.padding = c.padding;
        const auto placed = pack(packer, items, kAreaFit, QSizeF(100, kInfinity), options);
        // An empty list still has to give a result, namely an empty one.
        ASSERT_TRUE(placed.has_value());
        EXPECT_EQ(placed->size() + items.size(), qsizetype(c.items.size()));
        EXPECT_DOUBLE_EQ(packer.occupancyRate(), c.occupancy);
    }
}

TEST(ShelfPacker, NothingIsPlacedBesideARowsLastItem)
{
    // A ends its row with less than the padding left; B (narrower than that
    // rest) must not touch it and goes onto the next shelf.
    MVXPackLayoutShelf packer;
    QList<MVXBinItem> items = itemsOfSizes({{95, 50}, {3, 50}});
    PackOptions options;
    options.padding = QSizeF(10, 10);
    const auto placed = pack(packer, items, kAreaFit, QSizeF(100, 200), options);
    // The second shelf starts at 50 + 10 = 60.
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 95, 50}, {0, 60, 3, 50}}));
}
