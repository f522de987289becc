// A page added after the first page of a document of 30, 100 and 300 pages of
// ten cells each (300, 1,000 and 3,000 cells), every page with its cells'
// views (as after a scroll through the document, and always on a roll), then
// that page deleted: from the change until the canvas shows it. On sheets and
// on a roll. The reference from the same run is the same on a document of one
// page ("ref_*"); "*_exp" are the growth exponents of the times over the size
// before (1: linear in the pages).
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageCells.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"

#include "CellCanvas.h"
#include "Growth.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <limits>

namespace {

constexpr int kPageCells = 10;

struct PageEditTimes
{
    double addMs = 0;
    double deleteMs = 0;
};

PageEditTimes timesOn(int pages, bool roll)
{
    CellCanvas canvas;
    if (roll)
        canvas.model.setPageSize(QSizeF(1728, std::numeric_limits<double>::infinity()));
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < kPageCells; ++i)
            canvas.model.addCell(canvas.model.page(page), QRectF(20 + 160 * (i % 3), 40 + 120 * (i / 3), 150, 100));
    for (MVXPageViewController *page : canvas.canvas().pageViewControllers())
        page->cells().load();
    MVXDocument *document = canvas.model.document();
    PageEditTimes times;
    QElapsedTimer timer;
    timer.start();
    document->createNewPageAfter(document->pages().first());
    canvas.settle();
    times.addMs = double(timer.nsecsElapsed()) / 1e6;
    timer.start();
    document->deletePage(document->pages().at(1));
    canvas.settle();
    times.deleteMs = double(timer.nsecsElapsed()) / 1e6;
    return times;
}

void BM_PageAddedAndDeleted(benchmark::State &state)
{
    const int pages = int(state.range(0));
    const bool roll = state.range(1) != 0;
    PageEditTimes times;
    int runs = 0;
    for (auto _ : state) {
        const PageEditTimes run = timesOn(pages, roll);
        times.addMs += run.addMs;
        times.deleteMs += run.deleteMs;
        ++runs;
    }
    const PageEditTimes reference = timesOn(1, roll);
    const QString series = QString::fromLatin1(roll ? "roll page " : "sheet page ");
    const auto report = [&](const char *name, double total, double referenceMs) {
        const double ms = total / std::max(1, runs);
        state.counters[std::string(name) + "_ms"] = ms;
        state.counters[std::string("ref_") + name + "_ms"] = referenceMs;
        state.counters[std::string(name) + "_exp"] = Growth::exponent(series + QString::fromLatin1(name), pages, ms);
    };
    report("add", times.addMs, reference.addMs);
    report("delete", times.deleteMs, reference.deleteMs);
    state.SetLabel(std::to_string(pages) + " pages, " + std::to_string(pages * kPageCells) + " cells");
}
// Fewest pages first, for the exponents.
BENCHMARK(BM_PageAddedAndDeleted)
    ->ArgNames({"pages", "roll"})
    ->ArgsProduct({{30, 100, 300}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
