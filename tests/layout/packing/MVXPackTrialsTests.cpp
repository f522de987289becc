/*
 * Checks how MVXPackTrials chooses an algorithm for a page and lays items out over pages. The
 * choice of checkAlgorithms is compared with a plain loop over full trials, page after page, while
 * binForAlgorithm takes the placed items out of the list so that the next choice works on the
 * rest. Further tests cover trials that must score infinity, and layOut, which has to put each
 * item on one page even if it must be turned or shrunk for that.
 */
#include "layout/kinds/MVXPackLayout.h"
#include "layout/packing/MVXPackTrials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

// Photo sizes in points, half of them landscape, from a fixed seed.
QList<MVXBinItem> photoItems(int count, unsigned seed)
{
    const QSizeF sizes[] = {{288, 432}, {216, 288}, {252, 360}, {144, 216}, {180, 252}};
    // The draws happen in a fixed order, size first and then turning, so a seed gives the same
    // list on each run.
    std::mt19937 random(seed);
    QList<MVXBinItem> items;
    for (int i = 0; i < count; ++i) {
        QSizeF size = sizes[random() % std::size(sizes)];
        if (random() % 2)
            size.transpose();
        MVXBinItem item(QRectF(QPointF(0, 0), size));
        item.setImageInstance(quint64(i));
        items << item;
    }
    return items;
}

// The choice as the layouts define it: every code's full trial in list
// order, a later code only with a strictly lower score.
MVXPackAlgorithmCode chosenOneByOne(const MVXPackTrials &trials, const QList<MVXPackAlgorithmCode> &codes,
                                    const QSizeF &page, const QList<MVXBinItem> &items)
{
    // Starting at infinity with a strict comparison means that a code scoring infinity is not
    // chosen, that 0 is returned if no code scores lower, and that the earlier code wins a tie.
    double best = inf;
    MVXPackAlgorithmCode chosen = 0;
    for (const MVXPackAlgorithmCode code : codes) {
        const double score = trials.scoreForAlgorithm(code, page, items);
        if (score < best) {
            best = score;
            chosen = code;
        }
    }
    return chosen;
}

TEST(PackTrials, TheChoiceIsThatOfEveryFullTrialInListOrder)
{
    struct Row
    {
        const char *name;
        QSizeF page;
        bool mayBeFlipped;
        int items;
    };
    const Row rows[] = {
        {"sheet", {595.2756, 841.8898}, false, 40},
        {"sheetTurning", {595.2756, 841.8898}, true, 40},
        {"smallSheet", {450, 640}, false, 25},
        {"roll", {1728, inf}, false, 40},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MVXPackTrials trials({{}, 5, 5}, row.mayBeFlipped);
        const QList<MVXPackAlgorithmCode> &codes = MVXPackLayout::algorithmCodesForPageSize(row.page);
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(seed);
            QList<MVXBinItem> items = photoItems(row.items, seed);
            // Every page of a whole layout, each from the items left over.
            while (!items.isEmpty()) {
                const MVXPackAlgorithmCode code = trials.checkAlgorithms(codes, row.page, items);
                ASSERT_EQ(code, chosenOneByOne(trials, codes, row.page, items));
                // The longest photo side is 432 and the narrowest page 450 wide, so some code has
                // to be found. Code 0 or an empty bin would leave the list as it is and the loop
                // without an end, so both are fatal.
                ASSERT_NE(code, 0u);
                ASSERT_FALSE(trials.binForAlgorithm(code, row.page, items).isEmpty());
            }
        }
    }
}

TEST(PackTrials, TrialsThatCannotPlaceEverythingScoreInfinity)
{
    const MVXPackTrials trials({}, false);
    // The first item fits and the second, 700 wide on a page of 595, does not: one misfit is
    // enough to make the whole score infinite.
    const QList<MVXBinItem> oneTooWide = {MVXBinItem(QRectF(0, 0, 10, 10)), MVXBinItem(QRectF(0, 0, 700, 10))};
    EXPECT_EQ(trials.scoreForAlgorithm(0x10100010000, {595, 842}, oneTooWide), inf);
    EXPECT_EQ(trials.scoreForAlgorithm(0x10100010000, {595, 842}, {}), inf);
    EXPECT_EQ(trials.checkAlgorithms(MVXPackLayout::sheetAlgorithmCodes(), {595, 842}, oneTooWide), 0u);
    // Only the item that fits is passed here, so the infinity comes from the code alone.
    EXPECT_EQ(trials.scoreForAlgorithm(0x90100010000, {595, 842}, oneTooWide.mid(0, 1)), inf); // no such packer
    QList<MVXBinItem> items = oneTooWide;
    EXPECT_TRUE(trials.binForAlgorithm(0x90100010000, {595, 842}, items).isEmpty());
    EXPECT_EQ(items.size(), 2);
}

TEST(PackTrials, EveryItemEndsOnExactlyOnePage)
{
    const QSizeF page(400, 600);
    struct Row
    {
        const char *name;
        QSizeF item;
        bool mayBeFlipped;
        QSizeF placed;
        bool flipped;
    };
    const Row rows[] = {
        {"fits", {100, 200}, false, {100, 200}, false},
        {"tooWide", {800, 200}, false, {400, 100}, false},
        {"tooTall", {100, 1200}, false, {50, 600}, false},
        {"fitsTurned", {500, 300}, true, {300, 500}, true},
        {"largerTurned", {1200, 400}, true, {200, 600}, true},
        {"noSize", {0, 100}, false, {0, 100}, false},
        {"notANumber", {std::nan(""), 100}, false, {std::nan(""), 100}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const MVXPackTrials trials({{}, 0, 0}, row.mayBeFlipped);
        QList<MVXBinItem> items = photoItems(6, 7);
        // At a third of their size the photos measure at most 144 a side, so each of them fits the
        // page easily and only the odd item is special.
        for (MVXBinItem &item : items)
            item.setRect(QRectF(QPointF(0, 0), item.rect().size() / 3));
        MVXBinItem odd(QRectF(QPointF(0, 0), row.item));
        odd.setImageInstance(99);
        items.insert(2, odd);

        const QList<QList<MVXBinItem>> pages =
            trials.layOut(MVXPackLayout::sheetAlgorithmCodes(), page, items);
        QList<quint64> seen;
        const MVXBinItem *found = nullptr;
        for (const QList<MVXBinItem> &onPage : pages) {
            ASSERT_FALSE(onPage.isEmpty());
            for (const MVXBinItem &item : onPage) {
                seen << item.imageInstance();
                if (item.imageInstance() == 99) {
                    found = &item;
                    // An item that fits no empty page and stands alone on its page must be on the
                    // last one.
                    if (onPage.size() == 1 && !trials.fitsEmptyPage(odd, page)) {
                        EXPECT_EQ(&onPage, &pages.last());
                    }
                }
            }
        }
        std::sort(seen.begin(), seen.end());
        // Sorted, a lost item shows as a gap and one placed twice as a repeated number.
        EXPECT_EQ(seen, (QList<quint64>{0, 1, 2, 3, 4, 5, 99}));
        ASSERT_TRUE(found);
        EXPECT_EQ(found->flipped(), row.flipped);
        const QSizeF size = found->rect().size();
        // NaN is not equal to itself, so EXPECT_NEAR would fail even on the right result.
        if (std::isnan(row.placed.width())) {
            EXPECT_TRUE(std::isnan(size.width()));
        } else {
            EXPECT_NEAR(size.width(), row.placed.width(), 1e-9);
            EXPECT_NEAR(size.height(), row.placed.height(), 1e-9);
        }
        if (!trials.fitsEmptyPage(odd, page)) {
            EXPECT_EQ(found->rect().topLeft(), QPointF(0, 0));
        }
    }
}

} // namespace
