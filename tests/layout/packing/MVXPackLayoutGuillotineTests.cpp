#include "PackingTestSupport.h"

#include "layout/packing/MVXPackLayoutGuillotine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace packing_test;

namespace {

MVXPackAlgorithmCode shortSideWithRule(quint64 rule)
{
    return MVXPackAlgorithm::makeCode(MVXPackAlgorithm::Guillotine, 1, MVXPackAlgorithm::BestShortSide, rule);
}

// The free list after packing one item into an empty bin.
std::vector<Box> freeAfterFirstItem(quint64 rule, const QSizeF &bin, const QSizeF &item, const QSizeF &padding)
{
    MVXPackLayoutGuillotine packer;
    QList<MVXBinItem> items = itemsOfSizes({item});
    PackOptions options;
    options.padding = padding;
    const auto placed = pack(packer, items, shortSideWithRule(rule), bin, options);
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, item.width(), item.height()}}));
    return boxes(packer.freeRectangles());
}

// The merge pass as first written: every pair, in list order. The packer's
// pass skips the rectangles that have nothing to join and must end the same.
void allPairsMerge(std::vector<QRectF> &list)
{
    for (size_t i = 0; i + 1 < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            const QRectF a = list[i];
            const QRectF &b = list[j];
            QRectF joined = a;
            if (a.width() == b.width() && a.x() == b.x()) {
                if (a.y() == b.y() + b.height())
                    joined = QRectF(a.x(), a.y() - b.height(), a.width(), a.height() + b.height());
                else if (a.y() + a.height() == b.y())
                    joined = QRectF(a.x(), a.y(), a.width(), a.height() + b.height());
            } else if (a.height() == b.height() && a.y() == b.y()) {
                if (a.x() == b.x() + b.width())
                    joined = QRectF(a.x() - b.width(), a.y(), a.width() + b.width(), a.height());
                else if (a.x() + a.width() == b.x())
                    joined = QRectF(a.x(), a.y(), a.width() + b.width(), a.height());
            }
            if (box(joined) != box(a)) {
                list[i] = joined;
                list.erase(list.begin() + qsizetype(j));
                --j;
            }
        }
    }
}

} // namespace

TEST(Guillotine, MergeEndsAsAnAllPairsPass)
{
    // Cells of a random grid, some left out, in random order: many joinable
    // pairs, chains of them, and joins that make new ones.
    std::mt19937 rng(77);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        std::vector<double> xs{0}, ys{0};
        for (int i = 0; i < 6; ++i) {
            xs.push_back(xs.back() + 1 + double(rng() % 4) / 2);
            ys.push_back(ys.back() + 1 + double(rng() % 4) / 2);
        }
        std::vector<QRectF> cells;
        for (size_t x = 0; x + 1 < xs.size(); ++x) {
            for (size_t y = 0; y + 1 < ys.size(); ++y) {
                if (rng() % 4 != 0)
                    cells.emplace_back(xs[x], ys[y], xs[x + 1] - xs[x], ys[y + 1] - ys[y]);
            }
        }
        std::shuffle(cells.begin(), cells.end(), rng);

        MVXPackLayoutGuillotine packer;
        packer.setFreeRectangles(cells);
        std::vector<QRectF> expected = cells;
        for (int pass = 0; pass < 3; ++pass) {
            packer.mergeFreeList();
            allPairsMerge(expected);
            ASSERT_EQ(boxes(packer.freeRectangles()), boxes(expected)) << "pass " << pass;
        }
    }
}

TEST(Guillotine, FirstPlacementCutsByTheSplitRule)
{
    // Item 50 x 30 with padding (4, 6) in a 200 x 100 bin: leftover width 146,
    // leftover height 64.
    const std::vector<Box> horizontal = {{0, 36, 200, 64}, {54, 0, 146, 30}};
    const std::vector<Box> vertical = {{0, 36, 50, 64}, {54, 0, 146, 100}};
    struct Case
    {
        quint64 rule;
        std::vector<Box> free;
    };
    const Case cases[] = {
        {1, vertical},   // 146 <= 64 fails
        {2, horizontal},
        {4, vertical},   // 54 * 64 > 36 * 146 fails
        {8, horizontal},
        {16, vertical},  // 200 <= 100 fails
        {32, horizontal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        EXPECT_EQ(freeAfterFirstItem(c.rule, QSizeF(200, 100), QSizeF(50, 30), QSizeF(4, 6)), c.free);
    }
}

TEST(Guillotine, TiesCutAsEachRuleSays)
{
    // Item 40 x 40 in a 100 x 100 bin: equal leftovers, equal products, a square free rectangle.
    const std::vector<Box> horizontal = {{0, 40, 100, 60}, {40, 0, 60, 40}};
    const std::vector<Box> vertical = {{0, 40, 40, 60}, {40, 0, 60, 100}};
    const std::pair<quint64, std::vector<Box>> cases[] = {
        {1, horizontal}, {2, vertical}, {4, vertical}, {8, horizontal}, {16, horizontal}, {32, vertical},
    };
    for (const auto &[rule, free] : cases) {
        SCOPED_TRACE(rule);
        EXPECT_EQ(freeAfterFirstItem(rule, QSizeF(100, 100), QSizeF(40, 40), QSizeF(0, 0)), free);
    }
}

TEST(Guillotine, LeavesNoPieceWherePaddingOrLessRemains)
{
    struct Case
    {
        const char *name;
        QSizeF item;
        QSizeF padding;
        std::vector<Box> free;
    };
    const Case cases[] = {
        {"fullWidth", {100, 30}, {5, 5}, {{0, 35, 100, 65}}},
        {"fullHeight", {30, 100}, {5, 5}, {{35, 0, 65, 100}}},
        {"exactSize", {100, 100}, {0, 0}, {}},
        {"paddingOnlyLeft", {95, 97}, {5, 3}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freeAfterFirstItem(8, QSizeF(100, 100), c.item, c.padding), c.free);
    }
}

TEST(Guillotine, MergeJoinsRectanglesSharingAWholeEdge)
{
    struct Case
    {
        const char *name;
        std::vector<QRectF> free;
        std::vector<Box> merged;
    };
    const Case cases[] = {
        {"stackedBelow", {{0, 0, 10, 20}, {0, 20, 10, 30}, {10, 0, 5, 20}}, {{0, 0, 10, 50}, {10, 0, 5, 20}}},
        {"stackedAbove", {{0, 20, 10, 30}, {0, 0, 10, 20}}, {{0, 0, 10, 50}}},
        {"sideBySide", {{10, 0, 5, 20}, {0, 0, 10, 20}}, {{0, 0, 15, 20}}},
        {"partOfAnEdge",
         {{0, 0, 10, 20}, {0, 20, 12, 30}, {10, 5, 5, 20}},
         {{0, 0, 10, 20}, {0, 20, 12, 30}, {10, 5, 5, 20}}},
        {"gapBetween", {{0, 0, 10, 20}, {0, 21, 10, 30}}, {{0, 0, 10, 20}, {0, 21, 10, 30}}},
        // The join of 0 and 2 makes 0 joinable with 1 only after 1 was visited: next pass.
        {"onePassOnly", {{0, 0, 10, 10}, {10, 0, 10, 20}, {0, 10, 10, 10}}, {{0, 0, 10, 20}, {10, 0, 10, 20}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXPackLayoutGuillotine packer;
        packer.setFreeRectangles(c.free);
        packer.mergeFreeList();
        EXPECT_EQ(boxes(packer.freeRectangles()), c.merged);
    }

    MVXPackLayoutGuillotine packer;
    packer.setFreeRectangles({{0, 0, 10, 20}, {10, 0, 10, 20}});
    packer.mergeFreeList();
    EXPECT_EQ(boxes(packer.freeRectangles()), (std::vector<Box>{{0, 0, 20, 20}}));
}

TEST(Guillotine, PiecesBesideEachOtherAreJoinedAfterAPlacement)
{
    // Two items side by side along the top: the first cut is vertical, the
    // second horizontal, and the two pieces below the items are joined into
    // one strip across the bin.
    MVXPackLayoutGuillotine packer;
    QList<MVXBinItem> items = itemsOfSizes({{50, 40}, {50, 40}});
    const auto placed = pack(packer, items, 0x20200010001, QSizeF(100, 60));
    EXPECT_EQ(boxes(*placed), (std::vector<Box>{{0, 0, 50, 40}, {50, 0, 50, 40}}));
    EXPECT_EQ(boxes(packer.freeRectangles()), (std::vector<Box>{{0, 40, 100, 20}}));
}
