// Work over every page of a roll, on rolls of 30, 100 and 300 pages of ten
// cells each (300, 1,000 and 3,000 cells): "open_ms" makes the canvas of an
// opened document (every page's views and cells, placed on the roll);
// "guide_drop_ms" lists the pages' areas, as the drop of a guide pulled out
// of a ruler does; "marquee_release_ms" finds the page under the end of a
// marquee drawn below the last page. The reference from the same run is the
// same on a roll of one page ("ref_*"); "*_exp" are the growth exponents of
// the times over the size before (1: linear in the pages).
#include "canvas/MVXCanvasAlignment.h"
#include "canvas/MVXMainDocumentViewController.h"

#include "CellCanvas.h"
#include "Growth.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <limits>

namespace {

constexpr int kRollPageCells = 10;

struct RollPagesTimes
{
    double openMs = 0;
    double guideDropMs = 0;
    double marqueeReleaseMs = 0;
};

RollPagesTimes timesOnRoll(int pages)
{
    CellCanvas canvas;
    canvas.model.setPageSize(QSizeF(1728, std::numeric_limits<double>::infinity()));
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < kRollPageCells; ++i)
            canvas.model.addCell(canvas.model.page(page), QRectF(20 + 160 * i, 40, 150, 100));
    RollPagesTimes times;
    QElapsedTimer timer;
    timer.start();
    MVXMainDocumentViewController &controller = canvas.canvas();
    times.openMs = double(timer.nsecsElapsed()) / 1e6;
    timer.start();
    benchmark::DoNotOptimize(controller.alignment().getPossibleAlignmentAreas());
    times.guideDropMs = double(timer.nsecsElapsed()) / 1e6;
    timer.start();
    controller.mouseReleasedAfterSelectionAt(QPointF(1, std::numeric_limits<double>::max()));
    times.marqueeReleaseMs = double(timer.nsecsElapsed()) / 1e6;
    return times;
}

void BM_RollPages(benchmark::State &state)
{
    const int pages = int(state.range(0));
    RollPagesTimes times;
    int runs = 0;
    for (auto _ : state) {
        const RollPagesTimes run = timesOnRoll(pages);
        times.openMs += run.openMs;
        times.guideDropMs += run.guideDropMs;
        times.marqueeReleaseMs += run.marqueeReleaseMs;
        ++runs;
    }
    const RollPagesTimes reference = timesOnRoll(1);
    const auto report = [&](const char *name, double total, double referenceMs) {
        const double ms = total / std::max(1, runs);
        state.counters[std::string(name) + "_ms"] = ms;
        state.counters[std::string("ref_") + name + "_ms"] = referenceMs;
        state.counters[std::string(name) + "_exp"] = Growth::exponent(QString::fromLatin1(name), pages, ms);
    };
    report("open", times.openMs, reference.openMs);
    report("guide_drop", times.guideDropMs, reference.guideDropMs);
    report("marquee_release", times.marqueeReleaseMs, reference.marqueeReleaseMs);
    state.SetLabel(std::to_string(pages) + " pages, " + std::to_string(pages * kRollPageCells) + " cells");
}
// Fewest pages first, for the exponents.
BENCHMARK(BM_RollPages)->ArgName("pages")->Arg(30)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
