// Rebuilding a pack-layout section of N images: for every page the layout
// runs a trial packing of all items still unplaced with each code of its list
// (23 on sheets, 3 on a roll) and then packs the page with the winner. The
// trials remember every page they packed during one rebuild, so the trials
// for a page mostly follow those of the page before; "packer_calls" counts
// the pages actually packed. Each iteration rebuilds the section (the
// cells stay where they are, the trials all run again).
//
// Templates of 1, 5, 25 and 100 cell sizes, one size per image of a set, so
// that the list of items repeats the template's sizes over and over: the five
// are 4×6 and 6×4 inches, 5×7, 3.5×5 and a 2×3 wallet print, the one 4×6, the
// longer ones print sizes from 2×2.5 up to 7×9 inches in quarter-inch steps.
// Each is rebuilt at 300, 1,000 and 3,000 images.
//
// The reference is what no packing can beat, from the same run: the area
// bound, the cells' area over a page's printable area ("pages_bound" beside
// "pages" on sheets, "length_bound_mm" beside "length_mm" on a roll), and
// "pages_vs_bound" / "length_vs_bound" the ratio; "occupancy" is the cell area
// over the printable area of the pages used (on a roll, down to the lowest
// cell). Memory: "rebuild_MB" is what a rebuild takes on top of the document
// (the peak resident memory during the rebuilds, reset before them, less the
// resident memory before), "peak_RSS_MB" the process's. "time_exp" and
// "memory_exp" are the growth exponents of the rebuild's time and of
// rebuild_MB over the size before (1: linear).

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
#include "Growth.h"
#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <malloc.h>

namespace {

constexpr double inch = 72.0;
constexpr double pointsPerMm = 72.0 / 25.4;

// `count` print sizes, points: the five of the bench's classic template, one
// 4×6, or `count` sizes drawn in quarter inches from 2×2.5 to 7×9 inches.
QList<QSizeF> templateSizes(int count)
{
    if (count == 1)
        return {{4 * inch, 6 * inch}};
    if (count == 5)
        return {{4 * inch, 6 * inch}, {6 * inch, 4 * inch}, {5 * inch, 7 * inch}, {3.5 * inch, 5 * inch},
                {2 * inch, 3 * inch}};
    QList<QSizeF> sizes;
    for (int k = 0; k < count; ++k)
        sizes << QSizeF((2 + 0.25 * ((k * 8) % 21)) * inch, (2.5 + 0.25 * ((k * 13) % 27)) * inch);
    return sizes;
}

QVariantMap packTemplate(const QList<QSizeF> &sizes)
{
    QVariantList definitions;
    int index = 0;
    for (const QSizeF &size : sizes)
        definitions << QVariantMap{{"imageIndex", index++}, {"width", size.width()}, {"height", size.height()}};
    return {{"kind", "pack"}, {"identifier", "bench_template"}, {"cellDefinitions", definitions}};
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
        const double bound = cellArea / printableArea;
        state.counters["pages_bound"] = bound;
        state.counters["pages_vs_bound"] = bound > 0.0 ? double(document->numberOfPages()) / bound : 0.0;
    } else {
        const double bound = width > 0.0 ? cellArea / width / pointsPerMm : 0.0;
        state.counters["length_mm"] = lowestEdge / pointsPerMm;
        state.counters["length_bound_mm"] = bound;
        state.counters["length_vs_bound"] = bound > 0.0 ? lowestEdge / pointsPerMm / bound : 0.0;
    }
}

void BM_RebuildPackSection(benchmark::State &state)
{
    const int sizes = int(state.range(0));
    const bool roll = state.range(1) != 0;
    const int images = int(state.range(2));
    ModelBuilder builder;
    if (roll)
        builder.setPageSize({595.2756, std::numeric_limits<double>::infinity()});
    for (int i = 0; i < images; ++i)
        builder.addImage(QSize(60, 40));
    MVXLayout *layout =
        *MVXLayout::insertInManagedObjectContextWithValues(&builder.context(), packTemplate(templateSizes(sizes)));
    builder.inStep([&] { builder.section()->setLayout(layout); });
    platform::NotificationQueue::defaultQueue().flush();
    builder.undoManager().removeAllActions();
    MVXDocument *document = builder.document();

    // The memory of the rebuilds, not of what building the document left free.
    malloc_trim(0);
    ResidentMemory::resetPeak();
    const double before = ResidentMemory::currentMB();
    quint64 calls = 0;
    double seconds = 0;
    for (auto _ : state) {
        const quint64 callsBefore = MVXPackTrials::packerCalls();
        QElapsedTimer timer;
        timer.start();
        builder.inStep([&] { document->updatePagesAndCells(); });
        seconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        calls += MVXPackTrials::packerCalls() - callsBefore;
        platform::NotificationQueue::defaultQueue().flush();
        // Undo history stays out of the measurement's memory.
        builder.undoManager().removeAllActions();
        state.ResumeTiming();
    }
    const double rebuildMB = std::max(0.0, ResidentMemory::peakMB() - before);
    seconds /= double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["pages"] = double(document->numberOfPages());
    reportOccupancy(state, document);
    state.counters["packer_calls"] = double(calls) / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["rebuild_MB"] = rebuildMB;
    state.counters["peak_RSS_MB"] = ResidentMemory::peakMB();
    const QString series = QStringLiteral("%1 %2 sizes").arg(roll ? "roll" : "A4").arg(sizes);
    state.counters["time_exp"] = Growth::exponent(series + " time", images, seconds);
    // Less than a few MB is noise of the allocator, not growth.
    state.counters["memory_exp"] = Growth::exponent(series + " memory", images, std::max(rebuildMB, 1.0));
    state.SetItemsProcessed(state.iterations() * images);
    state.SetLabel(series.toStdString());
}

BENCHMARK(BM_RebuildPackSection)
    // Images fewest first within a template and paper, for the exponents.
    ->Apply([](benchmark::internal::Benchmark *bench) {
        for (const int sizes : {1, 5, 25, 100})
            for (const int roll : {0, 1})
                for (const int images : {300, 1000, 3000})
                    bench->Args({sizes, roll, images});
    })
    ->ArgNames({"sizes", "roll", "images"})
    // The trials run on worker threads: the wall clock is what a user waits.
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
