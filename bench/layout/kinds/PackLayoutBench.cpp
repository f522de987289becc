// Rebuilding a pack-layout section of N images: for every page the layout
// runs a trial packing of all items still unplaced with each code of its list
// (23 on sheets, 3 on a roll) and then packs the page with the winner. The
// trials remember every page they packed during one rebuild, so the trials
// for a page mostly follow those of the page before; "packer_calls" counts
// the pages actually packed. Each iteration rebuilds the section (the
// cells stay where they are, the trials all run again). Besides the time: the
// pages and the packing calls (trials included) of one rebuild, and how full
// the pages are: "occupancy" is the cell area over the printable area of the
// pages used (on a roll, down to the lowest cell), beside the area bound that
// no packing can beat ("pages_bound" on sheets, "length_bound_mm" on a roll,
// next to "length_mm").
//
// The template holds five cell sizes, one per image of a set: 4×6 and 6×4
// inches, 5×7, 3.5×5 and a 2×3 wallet print, so the pages get a mix.
//
// Reference from the same run: one pass of shelf packing of the same cell
// sizes on the same printable area (OnePassShelf.h), "shelf_ms", its pages or
// length; "ratio_vs_shelf" is the rebuild's time over it. "peak_RSS_MB" is the
// process's peak resident memory after the rebuilds, which must grow with the
// images no faster than they do.

#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
#include "document/model/MVXSection.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/packing/MVXPackTrials.h"

#include "platform/NotificationQueue.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include "ModelBuilder.h"
#include "OnePassShelf.h"
#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double inch = 72.0;
constexpr double pointsPerMm = 72.0 / 25.4;

const QSizeF kSizes[] = {{4 * inch, 6 * inch}, {6 * inch, 4 * inch}, {5 * inch, 7 * inch},
                         {3.5 * inch, 5 * inch}, {2 * inch, 3 * inch}};

QVariantMap mixedTemplate()
{
    QVariantList definitions;
    int index = 0;
    for (const QSizeF &size : kSizes)
        definitions << QVariantMap{{"imageIndex", index++}, {"width", size.width()}, {"height", size.height()}};
    return {{"kind", "pack"}, {"identifier", "bench_mixed"}, {"cellDefinitions", definitions}};
}

void reportOccupancy(benchmark::State &state, MVXDocument *document)
{
    double cellArea = 0.0;
    double usedArea = 0.0;
    double printableArea = 0.0;
    double width = 0.0;
    double lowestEdge = 0.0;
    for (MVXPage *page : document->pages()) {
        const QRectF printable = page->getConstrainingRect();
        width = printable.width();
        double pageLowest = 0.0;
        for (MVXCell *cell : page->sortedCells()) {
            const QRectF frame = cell->frame();
            cellArea += frame.width() * frame.height();
            pageLowest = std::max(pageLowest, frame.bottom() - printable.top());
        }
        lowestEdge = std::max(lowestEdge, pageLowest);
        printableArea = printable.width() * printable.height();
        usedArea += std::isfinite(printableArea) ? printableArea : width * pageLowest;
    }
    state.counters["occupancy"] = usedArea > 0.0 ? cellArea / usedArea : 0.0;
    if (std::isfinite(printableArea)) {
        state.counters["pages_bound"] = cellArea / printableArea;
    } else {
        state.counters["length_mm"] = lowestEdge / pointsPerMm;
        state.counters["length_bound_mm"] = width > 0.0 ? cellArea / width / pointsPerMm : 0.0;
    }
}

// The shelf reference over the cells of `images` images on `layout`'s pages
// of `document`, beside the rebuild's `seconds`.
void compareWithShelf(benchmark::State &state, int images, MVXDocument *document, const MVXLayout &layout,
                      double seconds)
{
    QList<QSizeF> sizes;
    for (int i = 0; i < images; ++i)
        sizes << kSizes[i % std::size(kSizes)];
    const QSizeF bin = document->pages().first()->getConstrainingRect().size();
    const QSizeF padding(layout.horizontalPaddingValue(), layout.verticalPaddingValue());
    const OnePassShelf::Timed shelf = OnePassShelf::timed(sizes, bin, padding);
    state.counters["shelf_ms"] = shelf.seconds * 1000.0;
    if (std::isfinite(bin.height()))
        state.counters["shelf_pages"] = shelf.outcome.pages;
    else
        state.counters["shelf_length_mm"] = shelf.outcome.lastPageHeight / pointsPerMm;
    state.counters["ratio_vs_shelf"] = seconds / shelf.seconds;
}

void BM_RebuildPackSection(benchmark::State &state)
{
    const int images = int(state.range(0));
    const bool roll = state.range(1) != 0;
    ModelBuilder builder;
    if (roll)
        builder.setPageSize({595.2756, std::numeric_limits<double>::infinity()});
    for (int i = 0; i < images; ++i)
        builder.addImage(QSize(60, 40));
    MVXLayout *layout = *MVXLayout::insertInManagedObjectContextWithValues(&builder.context(), mixedTemplate());
    builder.inStep([&] { builder.section()->setLayout(layout); });
    platform::NotificationQueue::defaultQueue().flush();
    builder.undoManager().removeAllActions();
    MVXDocument *document = builder.document();

    quint64 calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        const quint64 before = MVXPackTrials::packerCalls();
        QElapsedTimer timer;
        timer.start();
        builder.inStep([&] { document->updatePagesAndCells(); });
        seconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        calls += MVXPackTrials::packerCalls() - before;
        platform::NotificationQueue::defaultQueue().flush();
        // Undo history stays out of the measurement's memory.
        builder.undoManager().removeAllActions();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(document->numberOfPages());
    reportOccupancy(state, document);
    state.counters["packer_calls"] = double(calls) / double(state.iterations());
    state.counters["peak_RSS_MB"] = ResidentMemory::peakMB();
    state.SetItemsProcessed(state.iterations() * images);
    state.SetLabel(roll ? "roll" : "A4");
    compareWithShelf(state, images, document, *layout, seconds / double(std::max<benchmark::IterationCount>(1, state.iterations())));
}

BENCHMARK(BM_RebuildPackSection)
    ->ArgsProduct({{20, 100, 300, 1000, 3000}, {0, 1}})
    ->ArgNames({"images", "roll"})
    // The trials run on worker threads: the wall clock is what a user waits.
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
