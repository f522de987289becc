// Closing the canvas of a document of 300, 1,000 and 3,000 pictures, nine to
// a page on the "3 x 3" grid, after another template ("2 x 2") made every
// page's cells and their views: from the close until the canvas and every
// controller of its pages and cells are gone. "exp" is the growth exponent of
// the time over the size before (1: linear).
//
// The reference from the same run: deleting a plain QGraphicsScene holding as
// many items as the canvas's scene held, nine to a group ("ref_ms");
// "ratio_vs_scene" is the close's time over it.
#include "canvas/MVXMainDocumentViewController.h"
#include "views/MVXDocumentScrollView.h"

#include "CellCanvas.h"
#include "SceneClose.h"

#include <QCoreApplication>
#include <QGraphicsScene>

#include <benchmark/benchmark.h>

namespace {

// The layout template `identifier` becomes the section's layout: the document lays itself out again.
void useTemplate(CellCanvas &canvas, const QString &identifier)
{
    canvas.model.useLayoutTemplate(identifier);
    canvas.settle();
}

void BM_CanvasClose(benchmark::State &state)
{
    const int pictures = int(state.range(0));
    SceneClose figures;
    for (auto _ : state) {
        CellCanvas canvas;
        for (int i = 0; i < pictures; ++i)
            canvas.model.addImage(QSize(300, 200));
        useTemplate(canvas, QStringLiteral("grid_3x3"));
        canvas.canvas();
        useTemplate(canvas, QStringLiteral("grid_4up"));
        // What the event loop does between the change and the close (the scene polishes its new items).
        QCoreApplication::processEvents();
        figures.time(state, canvas.canvas().documentScrollView()->scene()->items().size(),
                     [&] { canvas.resetCanvas(); });
    }
    figures.report(state, QStringLiteral("canvas close"), pictures);
}
// Fewest pictures first, for the exponents.
BENCHMARK(BM_CanvasClose)->ArgName("pictures")->Arg(300)->Arg(1000)->Arg(3000)->UseManualTime()->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
