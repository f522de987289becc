// Moving cells on roll paper, one mouse event at a time, on a roll of pages of
// ten cells each, 300, 1,000 and 3,000 cells: the cost of one event of a drag,
// in ms, with the clicked cell alone selected and after Select All. The drag
// keeps every page's height, so no page has to move; "rearranging_ms" is an
// event of a drag that makes the clicked cell's page taller each time, which
// moves every page below it. The reference from the same run is the same
// drag on a roll of one page with one cell ("ref_ms"): "ratio_vs_one_cell" is
// an event's time over it. Menus are not part of it (the canvas alone).
// "exp" and "rearranging_exp" are the growth exponents of the two times over
// the size before (1: linear in the cells).
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCell.h"

#include "CellCanvas.h"
#include "Growth.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <limits>

namespace {

constexpr int kCellsPerPage = 10;

// A roll of `pages` pages of `cellsPerPage` cells in a row; answers the
// first cell of the first page.
MVXCell *fillRoll(CellCanvas &canvas, int pages, int cellsPerPage)
{
    canvas.model.setPageSize(QSizeF(1728, std::numeric_limits<double>::infinity()));
    MVXCell *first = nullptr;
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < cellsPerPage; ++i) {
            MVXCell *cell = canvas.addCell(QRectF(20 + 160 * i, 40, 150, 100), nullptr, 0, page);
            if (!first)
                first = cell;
        }
    return first;
}

// Milliseconds per event of a drag of `events` steps of `delta` there and back.
double msPerEvent(MVXMainDocumentViewController &controller, QSizeF delta, int events)
{
    controller.operations().beginGlobalUpdatingCells();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < events; ++i)
        controller.operations().moveSelectedCellsByDelta(i % 2 ? QSizeF(-delta.width(), -delta.height()) : delta);
    const double ms = double(timer.nsecsElapsed()) / 1e6 / events;
    controller.operations().endGlobalUpdatingCells();
    return ms;
}

double oneCellRollMsPerEvent(int events)
{
    CellCanvas canvas;
    MVXCell *cell = fillRoll(canvas, 1, 1);
    canvas.controllerFor(cell)->setSelectedWasClicked(true, true);
    return msPerEvent(canvas.canvas(), QSizeF(1, 0), events);
}

// range(0): 0 the clicked cell alone, 1 every cell selected; range(1): cells.
void BM_MoveOnRollPaper(benchmark::State &state)
{
    const bool all = state.range(0) != 0;
    const int cells = int(state.range(1));
    CellCanvas canvas;
    MVXCell *clicked = fillRoll(canvas, cells / kCellsPerPage, kCellsPerPage);
    MVXMainDocumentViewController &controller = canvas.canvas();
    canvas.controllerFor(clicked)->setSelectedWasClicked(true, true);
    if (all) {
        QElapsedTimer timer;
        timer.start();
        controller.operations().selectAll();
        state.counters["select_all_ms"] = double(timer.nsecsElapsed()) / 1e6;
    }
    double ms = 0;
    int events = 0;
    for (auto _ : state) {
        ms += msPerEvent(controller, QSizeF(1, 0), 20) * 20;
        events += 20;
    }
    ms /= std::max(1, events);
    state.counters["ms_per_event"] = ms;
    // The cell's page grows by a point at every event.
    canvas.controllerFor(clicked)->setSelectedWasClicked(true, true);
    const double rearranging = msPerEvent(controller, QSizeF(0, 200), 10);
    state.counters["rearranging_ms"] = rearranging;
    const std::string series = all ? "all selected" : "one selected";
    state.counters["exp"] = Growth::exponent(QString::fromStdString(series), cells, ms);
    state.counters["rearranging_exp"] =
        Growth::exponent(QString::fromStdString(series + " rearranging"), cells, rearranging);
    const double reference = oneCellRollMsPerEvent(200);
    state.counters["ref_ms"] = reference;
    if (reference > 0)
        state.counters["ratio_vs_one_cell"] = ms / reference;
    state.SetLabel(std::to_string(cells) + " cells, " + series);
}
// Fewest cells first, for the exponents.
BENCHMARK(BM_MoveOnRollPaper)
    ->ArgNames({"all", "cells"})
    ->ArgsProduct({{0, 1}, {300, 1000, 3000}})
    ->Unit(benchmark::kMillisecond);

} // namespace
