// A document of 300, 1,000 and 3,000 pictures, nine to a sheet on the "3 x 3"
// grid, shown at its first page at 100 percent (the pages near it have their
// cells' views, those further down wait), given another template and the
// change undone: the "2 x 2" grid, then, after every page was drawn as the
// page overview draws it ("overview"), the photo package's pack. Each step
// from the change until the canvas has followed it and the event loop has run
// once. The reference from the same run is the same step on the document
// alone, without a canvas ("model_<step>_ms"); "<step>_exp" is the growth
// exponent of the time over the size before (1: linear in the pictures).
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPagePreview.h"
#include "canvas/MVXPageViewController.h"

#include "CellCanvas.h"
#include "Growth.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct TemplateStep
{
    const char *name;
    std::function<void(CellCanvas &)> run;
    bool needsCanvas = false;
};

const std::vector<TemplateStep> &templateSteps()
{
    const auto undo = [](CellCanvas &canvas) { canvas.model.undoManager().undo(); };
    const auto use = [](const char *identifier) {
        return [identifier](CellCanvas &canvas) { canvas.model.useLayoutTemplate(QString::fromLatin1(identifier)); };
    };
    static const std::vector<TemplateStep> steps = {
        {"grid", use("grid_4up")},
        {"grid_undo", undo},
        // What the page overview does after a change: every page drawn at tile size.
        {"overview",
         [](CellCanvas &canvas) {
             for (MVXPageViewController *page : canvas.canvas().pageViewControllers())
                 page->preview().pageThumbnail(QSize(120, 170));
         },
         true},
        {"pack", use("pack_photo_package")},
        {"pack_undo", undo},
    };
    return steps;
}

using TimesByStep = std::map<std::string, double>;

// Every step once on a document of `pictures` pictures, shown on a canvas
// when `withCanvas`.
TimesByStep stepTimes(int pictures, bool withCanvas)
{
    CellCanvas canvas;
    for (int i = 0; i < pictures; ++i)
        canvas.model.addImage(QSize(300, 200));
    canvas.model.useLayoutTemplate(QStringLiteral("grid_3x3"));
    canvas.settle();
    if (withCanvas)
        canvas.showAtFirstPage(900);
    QCoreApplication::processEvents();
    TimesByStep times;
    QElapsedTimer timer;
    for (const TemplateStep &step : templateSteps()) {
        if (step.needsCanvas && !withCanvas)
            continue;
        timer.start();
        step.run(canvas);
        canvas.settle();
        QCoreApplication::processEvents();
        times[step.name] = double(timer.nsecsElapsed()) / 1e6;
    }
    return times;
}

void BM_TemplateChange(benchmark::State &state)
{
    const int pictures = int(state.range(0));
    TimesByStep times;
    TimesByStep model;
    int runs = 0;
    for (auto _ : state) {
        for (const auto &[name, ms] : stepTimes(pictures, true))
            times[name] += ms;
        for (const auto &[name, ms] : stepTimes(pictures, false))
            model[name] += ms;
        ++runs;
    }
    for (const auto &[name, total] : times) {
        const double ms = total / std::max(1, runs);
        state.counters[name + "_ms"] = ms;
        if (model.count(name))
            state.counters["model_" + name + "_ms"] = model[name] / std::max(1, runs);
        state.counters[name + "_exp"] = Growth::exponent(QString::fromStdString("template " + name), pictures, ms);
    }
    state.SetLabel(std::to_string(pictures) + " pictures on sheets");
}
// Fewest pictures first, for the exponents.
BENCHMARK(BM_TemplateChange)
    ->ArgName("pictures")
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
