// Rectangle packing: items per second and how full the pages get.
//
// Each run packs a fixed mix of photo sizes page after page until every item
// is placed or none of the rest fits. Packing is a heuristic (the problem is
// NP-hard), so quality is reported beside speed: "occupancy" is the item area
// over the area used (whole sheets, or the roll down to the lowest item), and
// "pages_bound" / "length_bound_mm" is the area lower bound (item area over
// the sheet area, or over the roll width) that no packer can beat.
//
// Reference from the same run: one pass of shelf packing over the same items
// (OnePassShelf.h): "shelf_ms", its pages or length ("shelf_pages",
// "shelf_length_mm"), and "ratio_vs_shelf", the packer's time over it.

#include "layout/packing/MVXPackLayoutAlgorithm.h"

#include "OnePassShelf.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <span>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct Bin
{
    const char *name;
    QSizeF size; // points
};

const std::array<Bin, 3> kBins = {{
    {"A4", {210 * kPointsPerMm, 297 * kPointsPerMm}},
    {"A3+", {329 * kPointsPerMm, 483 * kPointsPerMm}},
    {"roll610", {610 * kPointsPerMm, kInfinity}},
}};

struct Family
{
    const char *name;
    MVXPackAlgorithmCode code; // the first code of its kind that the layouts try
};

const std::array<Family, 3> kFamilies = {{
    {"MaxRects", 0x10100010000},
    {"Guillotine", 0x20100010004},
    {"Shelf", 0x40100040000},
}};

// The codes the pack layout tries for every page: 23 on sheets, 3 on rolls.
const MVXPackAlgorithmCode kSheetCodes[] = {
    0x10100010000, 0x10100020000, 0x10100040000, 0x10100080000, 0x10100100000, 0x20100010004,
    0x20100010008, 0x20100010001, 0x20100010002, 0x20100010010, 0x20100010020, 0x20100020004,
    0x20100020008, 0x20100020001, 0x20100020002, 0x20100020010, 0x20100020020, 0x20100040004,
    0x20100040008, 0x20100040001, 0x20100040002, 0x20100040010, 0x20100040020,
};
const MVXPackAlgorithmCode kRollCodes[] = {0x40100040000, 0x40100200000, 0x40100400000};

// 4x6, 5x7, 8x10 inches, A4, A3 and two panoramas, half of them landscape,
// from a fixed seed. Sizes that cannot go on the bin (in any orientation when
// turning is allowed, upright otherwise) are left out of its mix: a layout
// never hands them to a packer.
QList<MVXBinItem> photoMix(int count, const QSizeF &bin, bool mayBeFlipped)
{
    const QSizeF sizes[] = {
        {4 * 72.0, 6 * 72.0},
        {5 * 72.0, 7 * 72.0},
        {8 * 72.0, 10 * 72.0},
        {210 * kPointsPerMm, 297 * kPointsPerMm},
        {297 * kPointsPerMm, 420 * kPointsPerMm},
        {4 * 72.0, 12 * 72.0},
        {6 * 72.0, 17 * 72.0},
    };
    const auto fits = [&](const QSizeF &size) {
        return (size.width() <= bin.width() && size.height() <= bin.height())
            || (mayBeFlipped && size.height() <= bin.width() && size.width() <= bin.height());
    };
    std::mt19937 rng(4711);
    QList<MVXBinItem> items;
    items.reserve(count);
    while (items.size() < count) {
        QSizeF size = sizes[rng() % std::size(sizes)];
        if (rng() % 2)
            size.transpose();
        if (!fits(size))
            continue;
        MVXBinItem item(QRectF(QPointF(0, 0), size));
        item.setImageInstance(quint64(items.size()));
        items.append(item);
    }
    return items;
}

struct Outcome
{
    int pages = 0;
    double firstOccupancy = 0; // as the packer reports it
    double placedArea = 0;
    double lowestEdge = 0; // roll: the used length
    qsizetype leftOver = 0;
};

Outcome packAll(MVXPackLayoutAlgorithm &packer, MVXPackAlgorithmCode code, QList<MVXBinItem> items,
                const QSizeF &bin, bool mayBeFlipped)
{
    MVXPackLayoutAlgorithm::LayoutSpacing layout;
    layout.horizontalPaddingValue = 6;
    layout.verticalPaddingValue = 6;
    Outcome outcome;
    while (!items.isEmpty()) {
        const auto placed =
            packer.processArrayWithAlgorithmAndPageSizeAndLayoutMayBeFlipped(items, code, bin, layout, mayBeFlipped);
        if (!placed || placed->isEmpty())
            break;
        if (++outcome.pages == 1)
            outcome.firstOccupancy = packer.occupancyRate();
        for (const MVXBinItem &item : *placed) {
            outcome.placedArea += item.rect().width() * item.rect().height();
            outcome.lowestEdge = std::max(outcome.lowestEdge, item.rect().bottom());
        }
    }
    outcome.leftOver = items.size();
    return outcome;
}

void reportQuality(benchmark::State &state, const Outcome &outcome, const QSizeF &bin)
{
    const bool roll = std::isinf(bin.height());
    const double usedArea = roll ? bin.width() * outcome.lowestEdge : outcome.pages * bin.width() * bin.height();
    state.counters["occupancy"] = usedArea > 0 ? outcome.placedArea / usedArea : 0.0;
    state.counters["left_over"] = double(outcome.leftOver);
    if (roll) {
        state.counters["length_mm"] = outcome.lowestEdge / kPointsPerMm;
        state.counters["length_bound_mm"] = outcome.placedArea / bin.width() / kPointsPerMm;
    } else {
        state.counters["pages"] = outcome.pages;
        state.counters["pages_bound"] = outcome.placedArea / (bin.width() * bin.height());
    }
}

// The shelf reference over `items`, beside the packer's `seconds` per round.
void compareWithShelf(benchmark::State &state, const QList<MVXBinItem> &items, const QSizeF &bin, double seconds)
{
    QList<QSizeF> sizes;
    for (const MVXBinItem &item : items)
        sizes << item.rect().size();
    const OnePassShelf::Timed shelf = OnePassShelf::timed(sizes, bin, QSizeF(6, 6));
    state.counters["shelf_ms"] = shelf.seconds * 1000.0;
    if (std::isinf(bin.height()))
        state.counters["shelf_length_mm"] = shelf.outcome.lastPageHeight / kPointsPerMm;
    else
        state.counters["shelf_pages"] = shelf.outcome.pages;
    state.counters["ratio_vs_shelf"] = seconds / shelf.seconds;
}

double secondsPerIteration(benchmark::State &state, const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// One family packs the whole mix, turning allowed (as the nested layouts do).
void BM_PackFamily(benchmark::State &state)
{
    const Family &family = kFamilies[size_t(state.range(0))];
    const Bin &bin = kBins[size_t(state.range(1))];
    const QList<MVXBinItem> items = photoMix(int(state.range(2)), bin.size, true);
    const auto packer = MVXPackLayoutAlgorithm::packerForFamily(family.code);
    Outcome outcome;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        outcome = packAll(*packer, family.code, items, bin.size, true);
        benchmark::DoNotOptimize(outcome);
    }
    const double seconds = secondsPerIteration(state, timer);
    state.SetItemsProcessed(state.iterations() * state.range(2));
    state.SetLabel(std::string(family.name) + " " + bin.name);
    reportQuality(state, outcome, bin.size);
    compareWithShelf(state, items, bin.size, seconds);
}
BENCHMARK(BM_PackFamily)
    ->ArgNames({"family", "bin", "items"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2}, {20, 100, 300, 1000}})
    ->Unit(benchmark::kMillisecond);

// The pack layout's choice for its first page: every code of the list packs
// all items on fresh copies (turning not allowed); fewest pages wins, then the
// fuller first page. Items processed counts every item of every trial. The
// counters describe the chosen code's packing.
void BM_ChooseCodeForFirstPage(benchmark::State &state)
{
    const Bin &bin = kBins[size_t(state.range(0))];
    const QList<MVXBinItem> items = photoMix(int(state.range(1)), bin.size, false);
    const bool roll = std::isinf(bin.size.height());
    const std::span<const MVXPackAlgorithmCode> codes =
        roll ? std::span<const MVXPackAlgorithmCode>(kRollCodes) : std::span<const MVXPackAlgorithmCode>(kSheetCodes);
    Outcome best;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        double bestScore = kInfinity;
        for (const MVXPackAlgorithmCode code : codes) {
            const auto packer = MVXPackLayoutAlgorithm::packerForFamily(code);
            const Outcome outcome = packAll(*packer, code, items, bin.size, false);
            const double score = outcome.leftOver ? kInfinity : outcome.pages + (1 - outcome.firstOccupancy);
            if (score < bestScore) {
                bestScore = score;
                best = outcome;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    const double seconds = secondsPerIteration(state, timer);
    state.SetItemsProcessed(state.iterations() * state.range(1) * qsizetype(codes.size()));
    state.SetLabel(bin.name);
    reportQuality(state, best, bin.size);
    compareWithShelf(state, items, bin.size, seconds);
}
BENCHMARK(BM_ChooseCodeForFirstPage)
    ->ArgNames({"bin", "items"})
    ->ArgsProduct({{0, 1, 2}, {20, 100, 300, 1000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
