/*
 * Checks what the packers have in common, along one route: a numeric code selects a packer by its
 * family, and pack() then runs that packer over a list of items for a page size and options. Items
 * that find a place come back in the result and leave the caller's list, while the others stay
 * there unchanged. A result without a value means that the bin had no usable size; an empty list
 * means that nothing was placed. Occupancy and free rectangles are read from the packer
 * afterwards, so they describe its latest call.
 */
#include "PackingTestSupport.h"

#include "layout/packing/heuristics/MVXPackHeuristics.h"
#include "layout/packing/MVXPackLayoutGuillotine.h"
#include "layout/packing/MVXPackLayoutMaxRects.h"
#include "layout/packing/MVXPackLayoutShelf.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace packing_test;

namespace {

// The family sits from bit 40 up, the mode in bits 32 to 39, the heuristic from bit 16 and the
// split rule in the low 16 bits. For example, 0x20100040008 is family 2, mode 1, heuristic 4,
// split rule 8.
constexpr MVXPackAlgorithmCode kMaxRectsShortSide = 0x10100010000;
constexpr MVXPackAlgorithmCode kGuillotineAreaSplit8 = 0x20100040008;
constexpr MVXPackAlgorithmCode kShelfHeightFit = 0x40100200000;

} // namespace

TEST(PackAlgorithmCode, ReadsTheFieldsOfDocumentedCodes)
{
    using namespace MVXPackAlgorithm;
    struct Case
    {
        MVXPackAlgorithmCode code;
        quint64 family;
        bool firstItemOnly;
        quint64 heuristic;
        quint64 splitRule;
    };
    // The mode bytes 1, 2 and 3 all occur here, and just 2 counts as first-item mode. The split
    // rule is the plain low part of the code, so 0x20 reads as 32.
    const Case cases[] = {
        {0x10100010000, MaxRects, false, BestShortSide, 0},
        {0x20100040008, Guillotine, false, BestAreaFit, 8},
        {0x40100200000, Shelf, false, ShelfBestHeightFit, 0},
        {0x10200080000, MaxRects, true, BottomLeft, 0},
        {0x20300100020, Guillotine, false, ContactPoint, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QByteArray::number(c.code, 16).constData());
        EXPECT_EQ(familyOf(c.code), c.family);
        EXPECT_EQ(isFirstItemMode(c.code), c.firstItemOnly);
        EXPECT_EQ(heuristicOf(c.code), c.heuristic);
        EXPECT_EQ(splitRuleOf(c.code), c.splitRule);
    }
    // Building a code from its fields must be the inverse of reading them.
    EXPECT_EQ(makeCode(Guillotine, 1, BestAreaFit, 8), 0x20100040008u);
    EXPECT_EQ(unexpectedAlgorithmMessage(0x10100030000), "Unexpected algorithm type 0x10100030000");
}

TEST(BinItem, CopiesEverythingAndSharesTheRepresentedObject)
{
    // The address of this variable is all that matters; its value is not read.
    int payload = 0;
    MVXBinItem item = MVXBinItem::binItemWithRect(QRectF(0, 0, 10, 20));
    EXPECT_FALSE(item.flipped());
    EXPECT_EQ(item.imageInstance(), 0u);
    EXPECT_FALSE(item.representedObject().isValid());
    EXPECT_EQ(item.description(), "(null): {{0, 0}, {10, 20}}");

    item.setFlipped(true);
    // Three different numbers, so that a copy which mixed up the instance fields would fail below.
    item.setImageInstance(3);
    item.setImageInstanceCount(2);
    item.setImageCurrentInstance(1);
    item.setRepresentedObject(QVariant::fromValue(static_cast<void *>(&payload)));

    const MVXBinItem copy = item;
    EXPECT_EQ(box(copy.rect()), box(item.rect()));
    EXPECT_TRUE(copy.flipped());
    EXPECT_EQ(copy.imageInstance(), 3u);
    EXPECT_EQ(copy.imageInstanceCount(), 2u);
    EXPECT_EQ(copy.imageCurrentInstance(), 1u);
    // The variant holds a pointer, so the copy refers to the same payload rather than to a
    // duplicate of it.
    EXPECT_EQ(copy.representedObject().value<void *>(), &payload);
}

// Full codes are passed in, yet the family part alone decides the class. The dynamic casts check
// the concrete type behind the base pointer.
TEST(PackLayoutAlgorithm, MakesThePackerOfTheCodesFamily)
{
    EXPECT_NE(dynamic_cast<MVXPackLayoutMaxRects *>(MVXPackLayoutAlgorithm::packerForFamily(kMaxRectsShortSide).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<MVXPackLayoutGuillotine *>(
                  MVXPackLayoutAlgorithm::packerForFamily(kGuillotineAreaSplit8).get()),
              nullptr);
    EXPECT_NE(dynamic_cast<MVXPackLayoutShelf *>(MVXPackLayoutAlgorithm::packerForFamily(kShelfHeightFit).get()),
              nullptr);
    // Family value 3 combines the bits of families 1 and 2. It names no packer, so the answer is
    // null, as it is for code 0.
    EXPECT_EQ(MVXPackLayoutAlgorithm::packerForFamily(0x30100010000), nullptr);
    EXPECT_EQ(MVXPackLayoutAlgorithm::packerForFamily(0), nullptr);
}

TEST(PackLayoutAlgorithm, EmptyListPacksNothing)
{
    for (const MVXPackAlgorithmCode code : {kMaxRectsShortSide, kGuillotineAreaSplit8, kShelfHeightFit}) {
        SCOPED_TRACE(QByteArray::number(code, 16).constData());
        const auto packer = MVXPackLayoutAlgorithm::packerForFamily(code);
        QList<MVXBinItem> items;
        const auto placed = pack(*packer, items, code, QSizeF(100, 100));
        // An empty input is a successful call with an empty result, unlike a bin without size,
        // which gives no value.
        ASSERT_TRUE(placed.has_value());
        EXPECT_TRUE(placed->isEmpty());
        EXPECT_EQ(packer->occupancyRate(), 0.0);
    }
}

TEST(PackLayoutAlgorithm, BinWithoutPositiveSizeAnswersNothingAndKeepsTheList)
{
    struct Case
    {
        const char *name;
        QSizeF page;
        MVXEdgeInsets margins;
    };
    // Insets are listed as top, left, bottom, right. In the second case 60 + 40 uses up the whole
    // width of 100; in the third 70 + 50 leaves a height of -20. NaN must be refused as well,
    // although it is neither below nor equal to zero.
    const Case cases[] = {
        {"zeroWidth", QSizeF(0, 100), {}},
        {"marginsEatWidth", QSizeF(100, 100), {0, 60, 0, 40}},
        {"marginsOverrunHeight", QSizeF(100, 100), {70, 0, 50, 0}},
        {"notANumber", QSizeF(std::nan(""), 100), {}},
    };
    for (const MVXPackAlgorithmCode code : {kMaxRectsShortSide, kGuillotineAreaSplit8, kShelfHeightFit}) {
        // One packer serves all the cases of a code, so a refused call must also leave it in a
        // usable state.
        const auto packer = MVXPackLayoutAlgorithm::packerForFamily(code);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            QList<MVXBinItem> items = itemsOfSizes({{10, 10}, {20, 5}});
            PackOptions options;
            options.margins = c.margins;
            EXPECT_FALSE(pack(*packer, items, code, c.page, options).has_value());
            EXPECT_EQ(packer->occupancyRate(), 0.0);
            // Order and rectangles are both compared, because a refused call may not take out,
            // reorder or move any item.
            EXPECT_EQ(instancesOf(items), (std::vector<quint64>{0, 1}));
            EXPECT_EQ(boxes(items), (std::vector<Box>{{0, 0, 10, 10}, {0, 0, 20, 5}}));
        }
    }
}

TEST(PackLayoutAlgorithm, PlacesOnThePageInsideTheMargins)
{
    // Bin 91 x 92 inside the margins: an item of that size fits exactly, a wider one never.
    MVXPackLayoutMaxRects packer;
    QList<MVXBinItem> items = itemsOfSizes({{91.5, 10}, {91, 92}});
    PackOptions options;
    // Top 5, left 7, bottom 3, right 2: the width is 100 - 7 - 2 = 91 and the height 100 - 5 - 3 =
    // 92. The placed item therefore starts at x 7, y 5 in page coordinates.
    options.margins = {5, 7, 3, 2};
    const auto placed = pack(packer, items, kMaxRectsShortSide, QSizeF(100, 100), options);
    ASSERT_TRUE(placed.has_value());
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{7, 5, 91, 92}}));
    // The rate is measured against the bin inside the margins; against the whole page it would be
    // 8372 / 10000, about 0.84.
    EXPECT_EQ(packer.occupancyRate(), 1.0);
    EXPECT_EQ(instancesOf(items), (std::vector<quint64>{0}));
    EXPECT_EQ(box(items.front().rect()), (Box{0, 0, 91.5, 10}));
}

TEST(PackLayoutAlgorithm, ChoosesAmongItemsByStrictlyBetterScore)
{
    MVXPackLayoutMaxRects packer;
    // The later, exact-fitting item scores better and goes first; the other then has no room.
    QList<MVXBinItem> items = itemsOfSizes({{50, 50}, {100, 100}});
    // By short side, the 50 x 50 item leaves 50 and the 100 x 100 item leaves 0, and the smaller
    // leftover wins.
    auto placed = pack(packer, items, kMaxRectsShortSide, QSizeF(100, 100));
    EXPECT_EQ(instancesOf(*placed), (std::vector<quint64>{1}));
    EXPECT_EQ(instancesOf(items), (std::vector<quint64>{0}));

    // Equal scores (leftovers 10 and 50 either way): the earlier item of the list keeps the place.
    items = itemsOfSizes({{90, 50}, {50, 90}});
    placed = pack(packer, items, kMaxRectsShortSide, QSizeF(100, 100));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 90, 50}}));
    // The same two sizes in reverse order show that list position, not shape, settles the tie.
    items = itemsOfSizes({{50, 90}, {90, 50}});
    placed = pack(packer, items, kMaxRectsShortSide, QSizeF(100, 100));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 50, 90}}));
}

TEST(PackLayoutAlgorithm, FirstItemModeStopsAtTheFirstMisfit)
{
    for (const MVXPackAlgorithmCode everyItem : {kMaxRectsShortSide, kGuillotineAreaSplit8}) {
        SCOPED_TRACE(QByteArray::number(everyItem, 16).constData());
        // Clears the mode byte and sets it to 2, keeping family, heuristic and split rule:
        // 0x10100010000 becomes 0x10200010000.
        const MVXPackAlgorithmCode firstItem = (everyItem & ~0xFF00000000ull) | 0x200000000ull;
        const auto packer = MVXPackLayoutAlgorithm::packerForFamily(everyItem);

        // The first item is wider than the bin and the second would fit easily, so the two modes
        // must give different results.
        QList<MVXBinItem> items = itemsOfSizes({{120, 10}, {10, 10}});
        auto placed = pack(*packer, items, firstItem, QSizeF(100, 100));
        ASSERT_TRUE(placed.has_value());
        EXPECT_TRUE(placed->isEmpty());
        EXPECT_EQ(instancesOf(items), (std::vector<quint64>{0, 1}));

        // The list is still complete after the first call, so the same items now show that mode 1
        // passes over the misfit.
        placed = pack(*packer, items, everyItem, QSizeF(100, 100));
        EXPECT_EQ(instancesOf(*placed), (std::vector<quint64>{1}));
        EXPECT_EQ(instancesOf(items), (std::vector<quint64>{0}));
    }
}

TEST(PackLayoutAlgorithm, TurnsItemsOnlyWhenAllowed)
{
    MVXPackLayoutMaxRects packer;
    PackOptions options;

    QList<MVXBinItem> items = itemsOfSizes({{80, 20}});
    auto placed = pack(packer, items, kMaxRectsShortSide, QSizeF(30, 100), options);
    EXPECT_TRUE(placed->isEmpty());

    options.mayBeFlipped = true;
    // The unplaced item is still in the list. Turned, 80 x 20 becomes 20 x 80, which fits a width
    // of 30; the returned rectangle has its sides swapped.
    placed = pack(packer, items, kMaxRectsShortSide, QSizeF(30, 100), options);
    ASSERT_EQ(placed->size(), 1);
    EXPECT_TRUE(placed->front().flipped());
    EXPECT_EQ(box(placed->front().rect()), (Box{0, 0, 20, 80}));

    // An item that comes in flipped and is placed upright keeps its flag.
    items = itemsOfSizes({{20, 80}});
    items.front().setFlipped(true);
    // Turning is still allowed here, but 20 x 80 already fits upright, so the sides stay as they
    // are and the flag is not reset to false.
    placed = pack(packer, items, kMaxRectsShortSide, QSizeF(30, 100), options);
    EXPECT_TRUE(placed->front().flipped());
    EXPECT_EQ(box(placed->front().rect()), (Box{0, 0, 20, 80}));
}

TEST(PackLayoutAlgorithm, OccupancyCountsItemsNotPadding)
{
    MVXPackLayoutGuillotine packer;
    // Two items and one gap fill each direction exactly: 45 + 10 + 45 = 100. This works because no
    // padding is needed at the bin's own edges.
    QList<MVXBinItem> items = itemsOfSizes({{45, 45}, {45, 45}, {45, 45}, {45, 45}});
    PackOptions options;
    options.padding = QSizeF(10, 10);
    const auto placed = pack(packer, items, kGuillotineAreaSplit8, QSizeF(100, 100), options);
    EXPECT_EQ(placed->size(), 4);
    // The expected rate is 8100 / 10000 = 0.81. Counting each item with its padding, 55 x 55,
    // would give 1.21, more than a full bin.
    EXPECT_DOUBLE_EQ(packer.occupancyRate(), 4 * 45.0 * 45.0 / 10000.0);
}

TEST(PackLayoutAlgorithm, EveryCallStartsFromAnEmptyBin)
{
    MVXPackLayoutMaxRects packer;
    QList<MVXBinItem> items = itemsOfSizes({{100, 100}, {100, 100}});
    auto placed = pack(packer, items, kMaxRectsShortSide, QSizeF(100, 100));
    EXPECT_EQ(instancesOf(*placed), (std::vector<quint64>{0}));
    EXPECT_TRUE(packer.freeRectangles().empty());

    // The first call used up the bin and took item 0 out of the list. Item 1 can be placed now
    // just because the free list is rebuilt as one empty bin.
    placed = pack(packer, items, kMaxRectsShortSide, QSizeF(100, 100));
    EXPECT_EQ(instancesOf(*placed), (std::vector<quint64>{1}));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 100, 100}}));
    EXPECT_TRUE(items.isEmpty());
}

TEST(PackLayoutAlgorithm, RollPaperInThePlacementLoopHasNoOccupancy)
{
    MVXPackLayoutMaxRects packer;
    QList<MVXBinItem> items = itemsOfSizes({{60, 40}});
    // Mode 1 with the bottom-left heuristic on a page of infinite height. The area has no finite
    // value, so the rate is reported as 0 although an item was placed.
    const auto placed = pack(packer, items, 0x10100080000, QSizeF(100, kInfinity));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 60, 40}}));
    EXPECT_EQ(packer.occupancyRate(), 0.0);
    // Without this check the loop below would pass on an empty list and prove nothing.
    ASSERT_FALSE(packer.freeRectangles().empty());
    for (const QRectF &free : packer.freeRectangles())
        EXPECT_TRUE(std::isinf(free.height()));
}

TEST(PackLayoutAlgorithm, ItemsWithoutMeasurableSizeStayInTheList)
{
    // Zero, negative, NaN and infinite sides. An infinite side is positive, so a test for sizes
    // above zero would not be enough to keep it out.
    const QSizeF sizes[] = {{0, 10}, {10, 0}, {-5, 10}, {std::nan(""), 10}, {kInfinity, 10}};
    for (const MVXPackAlgorithmCode code : {kMaxRectsShortSide, kGuillotineAreaSplit8, kShelfHeightFit}) {
        SCOPED_TRACE(QByteArray::number(code, 16).constData());
        const auto packer = MVXPackLayoutAlgorithm::packerForFamily(code);
        QList<MVXBinItem> items;
        for (const QSizeF &size : sizes)
            items.append(MVXBinItem(QRectF(QPointF(0, 0), size)));
        // The one good item goes in between the bad ones, so the packer has to pass over unusable
        // entries to reach it.
        items.insert(2, MVXBinItem(QRectF(0, 0, 10, 10)));

        const auto placed = pack(*packer, items, code, QSizeF(100, 100));
        ASSERT_EQ(placed->size(), 1);
        EXPECT_EQ(box(placed->front().rect()), (Box{0, 0, 10, 10}));
        EXPECT_EQ(items.size(), 5);
        EXPECT_DOUBLE_EQ(packer->occupancyRate(), 0.01);
    }
}

TEST(PackLayoutAlgorithm, CodeWithoutMeaningIsLoggedAndPacksNothing)
{
    struct Case
    {
        MVXPackAlgorithmCode code;
        // Selects the packer separately from the code under test, so that a code can be given to a
        // packer of another family.
        MVXPackAlgorithmCode packerFamilyCode;
    };
    const Case cases[] = {
        {0x10100030000, kMaxRectsShortSide},    // heuristic field with no rule
        {0x10100000000, kMaxRectsShortSide},    // no heuristic at all
        {0x20100010000, kMaxRectsShortSide},    // code of another family
        {0x20100010000, kGuillotineAreaSplit8}, // split rule 0
        {0x20100010003, kGuillotineAreaSplit8}, // split rule that is no single rule
        {0x40100010000, kShelfHeightFit},       // no shelf choice
        {0x40100080000, kShelfHeightFit},
    };
    for (const Case &c : cases) {
        const QByteArray expected = MVXPackAlgorithm::unexpectedAlgorithmMessage(c.code);
        SCOPED_TRACE(expected.constData());
        const auto packer = MVXPackLayoutAlgorithm::packerForFamily(c.packerFamilyCode);
        QList<MVXBinItem> items = itemsOfSizes({{10, 10}});
        // Starts before the call so that the message is caught, and is created anew for each case
        // so that counts do not add up.
        LogCapture log;
        const auto placed = pack(*packer, items, c.code, QSizeF(100, 100));
        // An unusable code yields an empty list, not a missing value; the bin itself is valid
        // here.
        ASSERT_TRUE(placed.has_value());
        EXPECT_TRUE(placed->isEmpty());
        EXPECT_EQ(items.size(), 1);
        EXPECT_EQ(packer->occupancyRate(), 0.0);
        EXPECT_EQ(log.count(QString::fromLatin1(expected)), 1);
    }
    // The heuristics factory answers null for the same kind of code, so its callers have to check
    // the result before using it.
    EXPECT_EQ(MVXPackHeuristics::packerForAlgorithmAndBinSize(0x10100030000, QSizeF(10, 10)), nullptr);
}
