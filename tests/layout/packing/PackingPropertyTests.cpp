/*
 * Packs random scenarios with every code from allCodes(), with and without turning, on sheets and
 * on rolls, and checks rules that must hold whichever algorithm ran. makeScenario draws the page
 * and items, packAll fills page after page from them, and checkRun goes through the result and
 * returns the first broken rule as text. The test then packs the same input again, and once more
 * without margins, and compares the runs item by item. An item's imageInstance is its position in
 * the scenario, which is how a placed or left-over item is traced back to its original size.
 */
#include "PackingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>

using namespace packing_test;

namespace {

// Slack for sums of doubles: a piece edge is x + (u − x − p), which may differ from u − p in the last bit.
constexpr double kSlack = 1e-9;

struct Scenario
{
    // Includes the margins; the bin that items may use is the page without them.
    QSizeF page;
    MVXEdgeInsets margins;
    QSizeF padding;
    QList<MVXBinItem> items; // imageInstance = position
};

// A page (sheet or roll), sometimes with margins, a padding, and up to 40
// items: most drawn from a few shared sizes (so that equal sizes compete),
// some square, some larger than the bin, some narrower than the padding.
Scenario makeScenario(std::mt19937 &rng, bool roll)
{
    // One draw per statement throughout: the order in which the operands of an
    // expression or a call's arguments are evaluated is the compiler's choice,
    // and the scenarios must be the same whichever compiler builds the test.
    const auto pick = [&rng](quint32 n) { return double(rng() % n); };
    const auto drawSize = [&pick](quint32 widthRange, quint32 heightRange) {
        const double width = 1 + pick(widthRange);
        return QSizeF(width, 1 + pick(heightRange));
    };
    Scenario s;
    const double binWidth = 150 + pick(700);
    const double binHeight = roll ? kInfinity : 150 + pick(900);
    // The four draws may share a statement because the elements of a braced list are evaluated
    // from left to right.
    if (rng() % 3 == 0)
        s.margins = {pick(20), pick(20), pick(20), pick(20)};
    // Bin and margins are whole numbers, so subtracting the margins later gives back exactly this
    // bin. For a roll the height stays infinite.
    s.page = QSizeF(binWidth + s.margins.left + s.margins.right, binHeight + s.margins.top + s.margins.bottom);
    const double paddings[] = {0, 2.5, 8};
    const double horizontalPadding = paddings[rng() % 3];
    s.padding = QSizeF(horizontalPadding, paddings[rng() % 3]);

    std::vector<QSizeF> pool;
    for (int i = 0; i < 5; ++i) {
        const double width = 5 + pick(300);
        // pick returns a double, so this is 0, 0.25, 0.5 or 0.75 and not an integer division.
        const double quarters = pick(4) / 4;
        pool.emplace_back(width + quarters, 5 + pick(300));
    }
    const double side = 5 + pick(200);
    pool.emplace_back(side, side);
    // From 0 to 40 items; an empty list gives a run without pages.
    const int count = int(rng() % 41);
    for (int i = 0; i < count; ++i) {
        const quint32 kind = rng() % 10;
        // Seven kinds in ten take a size from the pool. Kind 9 also draws a size here before it is
        // replaced below, so skipping that draw would change the scenarios that follow.
        QSizeF size = kind < 7 ? pool[rng() % pool.size()] : drawSize(500, 500);
        if (kind == 9) // narrower than a padding: must still keep its distance
            size = drawSize(6, 60);
        MVXBinItem item(QRectF(QPointF(0, 0), size));
        item.setImageInstance(quint64(i));
        s.items.append(item);
    }
    return s;
}

// pages and occupancies run in parallel, one entry per page; left holds what no page took.
struct PackingRun
{
    std::vector<QList<MVXBinItem>> pages;
    std::vector<double> occupancies;
    QList<MVXBinItem> left;
};

// Packs page after page until the list is empty or a page takes nothing.
PackingRun packAll(MVXPackAlgorithmCode code, const Scenario &s, bool mayBeFlipped, const MVXEdgeInsets &margins,
            const QSizeF &page)
{
    PackingRun run;
    run.left = s.items;
    // One packer serves all pages, so a page must not be affected by what the packer kept from the
    // page before.
    const auto packer = MVXPackLayoutAlgorithm::packerForFamily(code);
    PackOptions options;
    options.padding = s.padding;
    options.mayBeFlipped = mayBeFlipped;
    options.margins = margins;
    // Each page that is kept takes at least one item out of run.left, so the loop ends.
    while (!run.left.isEmpty()) {
        QList<MVXBinItem> placed = pack(*packer, run.left, code, page, options).value();
        if (placed.isEmpty())
            break;
        run.pages.push_back(std::move(placed));
        // Read before the next call of pack, since the rate belongs to the page just packed.
        run.occupancies.push_back(packer->occupancyRate());
    }
    return run;
}

// Compares in list order, so the same items placed in another order count as different. The shift
// is applied to b only.
bool sameItems(const QList<MVXBinItem> &a, const QList<MVXBinItem> &b, const QPointF &shift = {})
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (box(a[i].rect()) != box(b[i].rect().translated(shift)) || a[i].flipped() != b[i].flipped()
            || a[i].imageInstance() != b[i].imageInstance())
            return false;
    }
    return true;
}

template<typename... Parts>
std::string describe(const Parts &...parts)
{
    std::ostringstream text;
    (text << ... << parts);
    return text.str();
}

// With the infinite height of a roll only the width limits an item, and with turning allowed it is
// enough that one of its sides is within that width.
bool fitsEmptyBin(const QSizeF &size, const QSizeF &bin, bool mayBeFlipped)
{
    return (size.width() <= bin.width() && size.height() <= bin.height())
        || (mayBeFlipped && size.height() <= bin.width() && size.width() <= bin.height());
}

// The first broken property of one run, or an empty string.
std::string checkRun(MVXPackAlgorithmCode code, const Scenario &s, bool mayBeFlipped, const PackingRun &run)
{
    const MVXEdgeInsets &m = s.margins;
    const QSizeF bin(s.page.width() - (m.left + m.right), s.page.height() - (m.top + m.bottom));
    const bool roll = std::isinf(bin.height());
    const double ph = s.padding.width();
    const double pv = s.padding.height();
    // Counts how often each item turns up, first on the pages and then in the left-over list.
    std::vector<int> seen(size_t(s.items.size()), 0);

    for (size_t p = 0; p < run.pages.size(); ++p) {
        const QList<MVXBinItem> &page = run.pages[p];
        double area = 0;
        double lowestEdge = 0;
        for (qsizetype i = 0; i < page.size(); ++i) {
            const MVXBinItem &item = page[i];
            const QRectF r = item.rect();
            const quint64 id = item.imageInstance();
            // The range is tested first, so an unknown id does not index the vector. The increment
            // yields the old count: 0 the first time, more for a repeated item.
            if (id >= seen.size() || seen[id]++)
                return describe("page ", p, ": item ", id, " placed twice or unknown");
            const QSizeF original = s.items[qsizetype(id)].rect().size();
            const bool upright = r.width() == original.width() && r.height() == original.height();
            // A square matches both ways and counts as upright, so a 40 x 40 item marked as
            // flipped is an error.
            const bool turned = r.width() == original.height() && r.height() == original.width() && !upright;
            if (item.flipped() ? !turned : !upright)
                return describe("page ", p, ": item ", id, " flipped ", item.flipped(), " with size ", r.width(), "x",
                                r.height());
            if (turned && !mayBeFlipped)
                return describe("item ", id, " turned although turning is off");
            if (r.x() < m.left - kSlack || r.y() < m.top - kSlack || r.right() > m.left + bin.width() + kSlack
                || r.bottom() > m.top + bin.height() + kSlack)
                return describe("page ", p, ": item ", id, " outside the bin");
            // Looking only at earlier items tests each pair once. Being a padding apart in one
            // direction is enough: items side by side may share the same heights.
            for (qsizetype j = 0; j < i; ++j) {
                const QRectF o = page[j].rect();
                const bool apart = r.right() + ph <= o.x() + kSlack || o.right() + ph <= r.x() + kSlack
                    || r.bottom() + pv <= o.y() + kSlack || o.bottom() + pv <= r.y() + kSlack;
                if (!apart)
                    return describe("page ", p, ": items ", id, " and ", page[j].imageInstance(),
                                    " closer than the padding");
            }
            area += r.width() * r.height();
            lowestEdge = std::max(lowestEdge, r.bottom() - m.top);
        }
        // Padding is not part of the area. On a roll the bin height is infinite, so shelf codes
        // are measured down to the lowest item edge instead, and other families are expected to
        // report 0.
        double expected = area / (bin.width() * bin.height());
        if (roll)
            expected = MVXPackAlgorithm::familyOf(code) == MVXPackAlgorithm::Shelf ? area / (bin.width() * lowestEdge)
                                                                                   : 0.0;
        // Written as a negation so that a NaN occupancy, for which every comparison is false, is
        // reported as well.
        if (!(std::abs(run.occupancies[p] - expected) <= kSlack * std::max(1.0, expected)))
            return describe("page ", p, ": occupancy ", run.occupancies[p], ", expected ", expected);
    }

    // Placed plus left over is the input; what is left keeps its order, size and flag.
    for (qsizetype i = 0; i < run.left.size(); ++i) {
        const MVXBinItem &item = run.left[i];
        const quint64 id = item.imageInstance();
        if (id >= seen.size() || seen[id]++)
            return describe("left-over item ", id, " placed or listed twice");
        // Ids are positions in the input, so rising ids mean the original order.
        if (i > 0 && id < run.left[i - 1].imageInstance())
            return describe("left-over items out of order");
        if (box(item.rect()) != box(s.items[qsizetype(id)].rect()) || item.flipped())
            return describe("left-over item ", id, " was changed");
    }
    // Repeated items were reported above, so a count other than 1 can only be 0 here: an item
    // neither placed nor left over.
    if (std::count(seen.begin(), seen.end(), 1) != qsizetype(seen.size()))
        return "items lost";

    // The run ends only at an item that fits no empty bin.
    const bool stuck = std::any_of(run.left.begin(), run.left.end(), [&](const MVXBinItem &item) {
        return !fitsEmptyBin(item.rect().size(), bin, mayBeFlipped);
    });
    if (!run.left.isEmpty() && !stuck)
        return "the run stopped while every left-over item fits an empty bin";
    return {};
}

} // namespace

TEST(PackingProperties, EveryCodePacksSoundlyAndDeterministically)
{
    const std::vector<MVXPackAlgorithmCode> codes = allCodes();
    ASSERT_EQ(codes.size(), 104u);
    // One generator feeds all rounds and only makeScenario draws from it, so the scenarios do not
    // depend on how many codes are tested. There are 8 x 2 = 16 of them, each packed 104 x 2 x 3 =
    // 624 times.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 8; ++round) {
        for (const bool roll : {false, true}) {
            const Scenario s = makeScenario(rng, roll);
            const QSizeF bin(s.page.width() - (s.margins.left + s.margins.right),
                             s.page.height() - (s.margins.top + s.margins.bottom));
            for (const MVXPackAlgorithmCode code : codes) {
                for (const bool mayBeFlipped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "code 0x" << std::hex << code << std::dec << " round " << round
                                                    << " roll " << roll << " turning " << mayBeFlipped);
                    const PackingRun run = packAll(code, s, mayBeFlipped, s.margins, s.page);
                    EXPECT_EQ(checkRun(code, s, mayBeFlipped, run), "");

                    // The same input packs the same way again, and margins only move the result.
                    const PackingRun again = packAll(code, s, mayBeFlipped, s.margins, s.page);
                    const PackingRun unshifted = packAll(code, s, mayBeFlipped, MVXEdgeInsets{}, bin);
                    // Fatal, because the loop below uses the page numbers of run to index the
                    // other two.
                    ASSERT_EQ(again.pages.size(), run.pages.size());
                    ASSERT_EQ(unshifted.pages.size(), run.pages.size());
                    const QPointF shift(s.margins.left, s.margins.top);
                    for (size_t p = 0; p < run.pages.size(); ++p) {
                        EXPECT_TRUE(sameItems(again.pages[p], run.pages[p])) << "page " << p;
                        EXPECT_TRUE(sameItems(run.pages[p], unshifted.pages[p], shift)) << "page " << p;
                    }
                }
            }
        }
    }
}
