#include "PackingTestSupport.h"

#include "layout/packing/heuristics/MVXPackHeuristics.h"
#include "layout/packing/MVXPackLayoutMaxRects.h"
#include "layout/packing/heuristics/MVXPackerContactPoint.h"

#include <gtest/gtest.h>

using namespace packing_test;

namespace {

constexpr MVXPackAlgorithmCode kShortSide = 0x10100010000;
constexpr MVXPackAlgorithmCode kBottomLeftFirstItem = 0x10200080000;

std::unique_ptr<MVXPackHeuristics> heuristicsFor(quint64 heuristic, quint64 family = MVXPackAlgorithm::MaxRects)
{
    return MVXPackHeuristics::packerForAlgorithmAndBinSize(MVXPackAlgorithm::makeCode(family, 1, heuristic),
                                                            QSizeF(100, 100));
}

} // namespace

TEST(MaxRects, FirstPlacementLeavesThePaddingFree)
{
    MVXPackLayoutMaxRects packer;
    QList<MVXBinItem> items = itemsOfSizes({{50, 30}});
    PackOptions options;
    options.padding = QSizeF(4, 6);
    const auto placed = pack(packer, items, kShortSide, QSizeF(200, 100), options);
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 50, 30}}));
    // No padding along the bin's own edges.
    EXPECT_EQ(boxes(packer.freeRectangles()), (std::vector<Box>{{0, 36, 200, 64}, {54, 0, 146, 100}}));
}

TEST(MaxRects, SplitsAFreeRectangleIntoPaddedPieces)
{
    struct Case
    {
        const char *name;
        QRectF free;
        QRectF placed;
        QSizeF padding;
        std::vector<Box> pieces;
    };
    const Case cases[] = {
        {"middle", {0, 0, 100, 100}, {40, 40, 20, 20}, {5, 5},
         {{0, 0, 100, 35}, {0, 65, 100, 35}, {0, 0, 35, 100}, {65, 0, 35, 100}}},
        {"exactFit", {10, 10, 30, 40}, {10, 10, 30, 40}, {0, 0}, {}},
        {"leftoverWithinPadding", {0, 0, 100, 100}, {0, 0, 95, 97}, {5, 3}, {}},
        {"leftoverJustBeyondPadding", {0, 0, 100, 100}, {0, 0, 94, 96}, {5, 3}, {{0, 99, 100, 1}, {99, 0, 1, 100}}},
        // Reaches into the padding below the free rectangle without touching it.
        {"withinPaddingBelow", {0, 0, 100, 48}, {20, 50, 10, 10}, {4, 5},
         {{0, 0, 100, 45}, {0, 0, 16, 48}, {34, 0, 66, 48}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QRectF> pieces;
        MVXPackLayoutMaxRects::splitFreeNodeWithNodeAndPadding(c.free, c.placed, c.padding, pieces);
        EXPECT_EQ(boxes(pieces), c.pieces);
    }
}

TEST(MaxRects, FreeSpaceWithinThePaddingOfAPlacedItemIsCut)
{
    // B's lower edge ends 5 above the free rectangle below A (padding 10). That
    // rectangle must be cut, or C would be placed 5 below B.
    MVXPackLayoutMaxRects packer;
    QList<MVXBinItem> items = itemsOfSizes({{50, 50}, {20, 55}, {100, 35}});
    PackOptions options;
    options.padding = QSizeF(10, 10);
    const auto placed = pack(packer, items, kBottomLeftFirstItem, QSizeF(100, 100), options);
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 50, 50}, {60, 0, 20, 55}, {0, 65, 100, 35}}));
}

TEST(MaxRects, PruningDropsContainedRectanglesAndKeepsTheLaterOfEqualOnes)
{
    MVXPackLayoutMaxRects packer;
    packer.setFreeRectangles({{0, 0, 50, 50}, {60, 0, 40, 40}, {10, 10, 20, 20}, {0, 0, 50, 50}, {70, 0, 30, 40}});
    packer.pruneFreeRectangles();
    EXPECT_EQ(boxes(packer.freeRectangles()), (std::vector<Box>{{60, 0, 40, 40}, {0, 0, 50, 50}}));

    // Overlapping rectangles are all kept: MaxRects free space may overlap.
    packer.setFreeRectangles({{0, 0, 60, 30}, {40, 0, 60, 100}});
    packer.pruneFreeRectangles();
    EXPECT_EQ(packer.freeRectangles().size(), 2u);
}

TEST(PackHeuristics, EachRuleChoosesItsFreeRectangle)
{
    // Item 10 x 10 against three free rectangles:
    //   F0 leftovers (20, 2), area 260, lower edge 60 at x 0, touches the left bin edge;
    //   F1 leftovers (4, 30), area 460, lower edge 10 at x 40, touches the top bin edge;
    //   F2 leftovers (6, 6),  area 156, lower edge 30, touches nothing.
    const std::vector<QRectF> freeList = {{0, 50, 30, 12}, {40, 0, 14, 40}, {60, 20, 16, 16}};
    struct Case
    {
        const char *name;
        quint64 heuristic;
        quint64 family;
        qsizetype expected;
    };
    using namespace MVXPackAlgorithm;
    const Case cases[] = {
        {"bestShortSide", BestShortSide, MaxRects, 0},
        {"bestLongSide", BestLongSide, MaxRects, 2},
        {"bestAreaFit", BestAreaFit, MaxRects, 2},
        {"bottomLeft", BottomLeft, Guillotine, 1},
        {"contactPoint", ContactPoint, MaxRects, 0},
        {"shelfBestAreaFit", BestAreaFit, Shelf, 2},
        {"shelfBestHeightFit", ShelfBestHeightFit, MaxRects, 0},
        {"shelfBestWidthFit", ShelfBestWidthFit, MaxRects, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto heuristics = heuristicsFor(c.heuristic, c.family);
        ASSERT_NE(heuristics, nullptr);
        heuristics->resetScore();
        EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(10, 10), freeList, nullptr), c.expected);
        // The best score lasts until the next reset: the same candidates cannot beat it again.
        EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(10, 10), freeList, nullptr), -1);
        heuristics->resetScore();
        EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(10, 10), freeList, nullptr), c.expected);
    }
}

TEST(PackHeuristics, TiesGoToTheEarlierRectangleAndToUpright)
{
    using namespace MVXPackAlgorithm;
    const std::vector<QRectF> twins = {{50, 50, 20, 30}, {0, 60, 20, 30}};
    for (const quint64 heuristic : {BestShortSide, BestLongSide, BestAreaFit}) {
        SCOPED_TRACE(heuristic);
        const auto heuristics = heuristicsFor(heuristic);
        heuristics->resetScore();
        bool flipped = true;
        EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(20, 20), twins, &flipped), 0);
        EXPECT_FALSE(flipped); // a square is never turned: the turned score only equals the upright one
    }

    const auto heuristics = heuristicsFor(BestShortSide);
    heuristics->resetScore();
    bool flipped = false;
    // Exactly as wide as the free rectangle once turned; a little larger fits nowhere.
    EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(30, 20), twins, &flipped), 0);
    EXPECT_TRUE(flipped);
    heuristics->resetScore();
    EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(30, 20), twins, nullptr), -1);
    EXPECT_EQ(heuristics->bestNodeForItemFromListFlipped(QSizeF(30.5, 20), twins, &flipped), -1);
}

TEST(PackerContactPoint, ScoresTheLengthOfTouchingEdges)
{
    MVXPackerContactPoint empty(QSizeF(100, 80));
    MVXPackerContactPoint withItem(QSizeF(100, 80));
    withItem.addItemToBin(QRectF(0, 0, 40, 30));
    struct Case
    {
        const char *name;
        const MVXPackerContactPoint &heuristics;
        QRectF candidate;
        double score;
    };
    const Case cases[] = {
        {"topLeftCorner", empty, {0, 0, 10, 20}, 30},
        {"wholeBin", empty, {0, 0, 100, 80}, 180},
        {"bottomRightCorner", empty, {90, 60, 10, 20}, 30},
        {"touchesNothing", empty, {30, 30, 10, 10}, 0},
        {"rightOfItemAtTop", withItem, {40, 0, 20, 10}, 30},
        {"belowItemAtLeft", withItem, {0, 30, 50, 10}, 50},
        {"onlyCornerTouches", withItem, {40, 30, 10, 10}, 0},
        {"gapOfOnePoint", withItem, {41, 31, 10, 10}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.heuristics.contactPointScoreNodeSize(c.candidate.topLeft(), c.candidate.size()), c.score);
    }

    // Any first candidate beats the reset score, later ones only with a strictly higher score.
    MVXPackerContactPoint rule(QSizeF(100, 80));
    rule.resetScore();
    EXPECT_TRUE(rule.doesItemFitBetterInRectangle(QSizeF(10, 10), QRectF(30, 30, 20, 20)));
    EXPECT_FALSE(rule.doesItemFitBetterInRectangle(QSizeF(10, 10), QRectF(50, 50, 20, 20)));
    EXPECT_TRUE(rule.doesItemFitBetterInRectangle(QSizeF(10, 10), QRectF(0, 50, 20, 20)));
}
