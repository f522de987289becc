// The commands a user gives to a large selection, every cell of the canvas
// selected, each with its own picture: the palettes' edits (a rotation, a
// border, the pictures' scale) and a flip, the stacking commands, Duplicate,
// an arrow key's move with its Undo and Redo, and Delete. Two shapes of 300,
// 1,000 and 3,000 cells: sheets of 100 cells per A4 page (work per page stays
// small) and one roll page holding them all (work per page is all of it).
// "<command>_ms" is one command; the reference from the same run is the same
// command on a canvas of one cell ("ref_<command>_ms"); "<command>_exp" is
// the growth exponent over the size before (1: linear in the cells).
#include "canvas/MVXCellOperations.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/cells/MVXCellViewController.h"
#include "document/model/MVXCellBorderSettings.h"
#include "editing/MVXWindowActions.h"
#include "views/MVXDocumentScrollView.h"

#include "CellCanvas.h"
#include "Growth.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Command = std::pair<const char *, std::function<void(CellCanvas &)>>;

void trigger(CellCanvas &canvas, MVXCommand command)
{
    canvas.services.actions.trigger(command);
    canvas.settle();
}

// A palette's edit: the selected cells' views change, closing the batch writes them.
std::function<void(CellCanvas &)> paletteEdit(const std::function<void(MVXCellOperations &)> &edit)
{
    return [edit](CellCanvas &canvas) {
        MVXCellOperations &operations = canvas.canvas().operations();
        operations.beginGlobalUpdatingCells();
        edit(operations);
        operations.endGlobalUpdatingCells();
        canvas.settle();
    };
}

void arrow(CellCanvas &canvas)
{
    QWidget *view = canvas.canvas().documentScrollView();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }
    canvas.settle();
}

// In the order they run on one canvas; Delete last.
const std::vector<Command> &commands()
{
    static const std::vector<Command> list = {
        {"rotate", paletteEdit([](MVXCellOperations &o) { o.rotateSelectedCells(15); })},
        {"border", paletteEdit([](MVXCellOperations &o) {
             MVXCellBorderSettings border;
             border.setBorderType(1);
             border.setBorderWidths(MVXEdgeInsets{2, 2, 2, 2});
             o.setBorderForSelectedCells(border);
         })},
        {"content_scale", paletteEdit([](MVXCellOperations &o) { o.resizeSelectedCellContents(1.5); })},
        {"flip", [](CellCanvas &c) { trigger(c, MVXCommand::FlipHorizontally); }},
        {"forward", [](CellCanvas &c) { trigger(c, MVXCommand::BringForward); }},
        {"backward", [](CellCanvas &c) { trigger(c, MVXCommand::SendBackward); }},
        {"to_front", [](CellCanvas &c) { trigger(c, MVXCommand::BringToFront); }},
        {"to_back", [](CellCanvas &c) { trigger(c, MVXCommand::SendToBack); }},
        {"arrow", arrow},
        {"undo", [](CellCanvas &c) {
             c.model.undoManager().undo();
             c.settle();
         }},
        {"redo", [](CellCanvas &c) {
             c.model.undoManager().redo();
             c.settle();
         }},
        {"duplicate", [](CellCanvas &c) { trigger(c, MVXCommand::DuplicateCells); }},
        {"delete", [](CellCanvas &c) { trigger(c, MVXCommand::DeleteCells); }},
    };
    return list;
}

using TimesByCommand = std::map<std::string, double>;

// Every command once on `pages` pages of `cellsPerPage` cells (a roll page
// when `roll`), all selected before each.
TimesByCommand commandTimes(int pages, int cellsPerPage, bool roll)
{
    CellCanvas canvas;
    if (roll)
        canvas.model.setPageSize(QSizeF(1728, std::numeric_limits<double>::infinity()));
    MVXCell *first = nullptr;
    for (int page = 0; page < pages; ++page)
        for (int i = 0; i < cellsPerPage; ++i) {
            const QRectF frame = roll ? QRectF(20 + 160 * (i % 10), 20 + 110 * (i / 10), 150, 100)
                                      : QRectF(20 + 55 * (i % 10), 20 + 80 * (i / 10), 50, 70);
            MVXCell *cell = canvas.model.addCell(canvas.model.page(page), frame, canvas.model.addImage(QSize(40, 40)));
            if (!first)
                first = cell;
        }
    MVXCellOperations &operations = canvas.canvas().operations();
    TimesByCommand times;
    QElapsedTimer timer;
    for (const auto &[name, run] : commands()) {
        // The keys move the selection from its current cell.
        operations.deselectAll();
        if (MVXCellViewController *clicked = canvas.controllerFor(first))
            clicked->setSelectedWasClicked(true, true);
        operations.selectAll();
        canvas.settle();
        // What the event loop does between two commands: the scene polishes
        // the views the last one made (a view still waiting for it costs
        // its removal a search through every other).
        QCoreApplication::processEvents();
        timer.start();
        run(canvas);
        times[name] = double(timer.nsecsElapsed()) / 1e6;
    }
    return times;
}

void BM_SelectionCommands(benchmark::State &state)
{
    const bool roll = state.range(1) != 0;
    const int cells = int(state.range(0));
    const int cellsPerPage = roll ? cells : 100;
    const int pages = cells / cellsPerPage;
    TimesByCommand times;
    int runs = 0;
    for (auto _ : state) {
        for (const auto &[name, ms] : commandTimes(pages, cellsPerPage, roll))
            times[name] += ms;
        ++runs;
    }
    const TimesByCommand reference = commandTimes(1, 1, roll);
    const std::string shape = roll ? "roll " : "sheets ";
    for (const auto &[name, total] : times) {
        const double ms = total / std::max(1, runs);
        state.counters[name + "_ms"] = ms;
        state.counters["ref_" + name + "_ms"] = reference.at(name);
        state.counters[name + "_exp"] = Growth::exponent(QString::fromStdString(shape + name), cells, ms);
    }
    state.SetLabel(std::to_string(cells) + " cells selected, " +
                   (roll ? std::string("one roll page") : std::to_string(pages) + " pages"));
}
// Fewest cells first, for the exponents.
BENCHMARK(BM_SelectionCommands)
    ->ArgNames({"cells", "roll"})
    ->Args({300, 0})
    ->Args({1000, 0})
    ->Args({3000, 0})
    ->Args({300, 1})
    ->Args({1000, 1})
    ->Args({3000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
