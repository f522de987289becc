// Selecting every cell of a canvas and moving the selection with an arrow
// key, with the window's commands in the loop: Select All runs through its
// action, and the commands are validated at every change of the selection.
// On A4 pages of 100 cells each, 300, 1,000 and 3,000 cells: "select_all_ms"
// is one Select All, "arrow_ms" one arrow key (its press and release: the
// move and its undo step). The reference from the same run is the same on a
// canvas of one cell ("ref_select_all_ms", "ref_arrow_ms"); the ratios are the
// times over it, and the "per_cell" ratios those divided by the cells: work
// that grows with the selection keeps them near or below 1, work that grows
// with its square (validating at every cell's change) does not.
// "select_all_exp" and "arrow_exp" are the growth exponents of the times over
// the size before (1: linear in the cells). "clicked_arrow_ms" is an arrow
// key with the clicked cell alone selected, which should not grow with the
// document ("clicked_arrow_exp" near 0).
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "editing/MVXCanvasSelection.h"
#include "editing/MVXWindowActions.h"
#include "views/MVXDocumentScrollView.h"

#include "CellCanvas.h"
#include "Growth.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

struct SelectionTimes
{
    double selectAllMs = 0;
    double arrowMs = 0;
    double clickedArrowMs = 0;
};

void sendArrow(QWidget *view, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// Milliseconds of one arrow key: its press and release.
double arrowMs(QWidget *view, int key)
{
    QElapsedTimer timer;
    timer.start();
    sendArrow(view, QEvent::KeyPress, key);
    sendArrow(view, QEvent::KeyRelease, key);
    return double(timer.nsecsElapsed()) / 1e6;
}

// Select All and arrow keys on `pages` pages of `cellsPerPage` cells, the
// first cell clicked; `rounds` of each.
SelectionTimes selectAndMove(int pages, int cellsPerPage, int rounds)
{
    CellCanvas canvas;
    MVXCell *first = nullptr;
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < cellsPerPage; ++i) {
            MVXCell *cell = canvas.addCell(QRectF(20 + 55 * (i % 10), 20 + 80 * (i / 10), 50, 70), nullptr, 0, page);
            if (!first)
                first = cell;
        }
    MVXMainDocumentViewController &controller = canvas.canvas();
    MVXWindowActions &actions = canvas.services.actions;
    QWidget *view = controller.documentScrollView();
    SelectionTimes times;
    QElapsedTimer timer;
    for (int round = 0; round < rounds; ++round) {
        controller.operations().deselectAll();
        canvas.controllerFor(first)->setSelectedWasClicked(true, true);
        const int key = round % 2 ? Qt::Key_Left : Qt::Key_Right;
        times.clickedArrowMs += arrowMs(view, key);
        timer.start();
        actions.trigger(MVXCommand::SelectAll);
        times.selectAllMs += double(timer.nsecsElapsed()) / 1e6;
        times.arrowMs += arrowMs(view, key);
    }
    times.selectAllMs /= rounds;
    times.arrowMs /= rounds;
    times.clickedArrowMs /= rounds;
    return times;
}

void BM_SelectAllThenMove(benchmark::State &state)
{
    constexpr int cellsPerPage = 100;
    const int pages = int(state.range(0)) / cellsPerPage;
    SelectionTimes times;
    int iterations = 0;
    for (auto _ : state) {
        const SelectionTimes round = selectAndMove(pages, cellsPerPage, 5);
        times.selectAllMs += round.selectAllMs;
        times.arrowMs += round.arrowMs;
        times.clickedArrowMs += round.clickedArrowMs;
        ++iterations;
    }
    times.selectAllMs /= std::max(1, iterations);
    times.arrowMs /= std::max(1, iterations);
    times.clickedArrowMs /= std::max(1, iterations);
    const SelectionTimes reference = selectAndMove(1, 1, 50);
    state.counters["select_all_ms"] = times.selectAllMs;
    state.counters["arrow_ms"] = times.arrowMs;
    state.counters["clicked_arrow_ms"] = times.clickedArrowMs;
    state.counters["ref_select_all_ms"] = reference.selectAllMs;
    state.counters["ref_arrow_ms"] = reference.arrowMs;
    const double cells = pages * cellsPerPage;
    state.counters["select_all_exp"] = Growth::exponent("select all", cells, times.selectAllMs);
    state.counters["arrow_exp"] = Growth::exponent("arrow", cells, times.arrowMs);
    state.counters["clicked_arrow_exp"] = Growth::exponent("clicked arrow", cells, times.clickedArrowMs);
    state.counters["ref_clicked_arrow_ms"] = reference.clickedArrowMs;
    if (reference.selectAllMs > 0) {
        state.counters["ratio_select_all"] = times.selectAllMs / reference.selectAllMs;
        state.counters["select_all_per_cell"] = times.selectAllMs / reference.selectAllMs / cells;
    }
    if (reference.arrowMs > 0) {
        state.counters["ratio_arrow"] = times.arrowMs / reference.arrowMs;
        state.counters["arrow_per_cell"] = times.arrowMs / reference.arrowMs / cells;
    }
    state.SetLabel(std::to_string(pages * cellsPerPage) + " cells selected");
}
// Fewest cells first, for the exponents.
BENCHMARK(BM_SelectAllThenMove)->ArgName("cells")->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
