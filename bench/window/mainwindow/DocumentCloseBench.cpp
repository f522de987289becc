// Closing the window of a document of 200, 1,000 and 3,000 six-Mpixel
// pictures, nine to a page, opened at fit with the pictures in view painted:
// from the close until the window and every controller of its pages and
// cells are gone. "exp" is the growth exponent of the time over the size
// before (1: linear).
//
// The reference from the same run: deleting a plain QGraphicsScene holding
// as many items as the window's scene held, in as many groups as the
// document has pages ("ref_ms"); "ratio_vs_scene" is the close's time over it.
#include "OpenWindow.h"
#include "PictureDocuments.h"

#include "views/MVXDocumentScrollView.h"

#include "SceneClose.h"

#include <QGraphicsScene>

#include <benchmark/benchmark.h>

namespace {

void BM_CloseWindow(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = PictureDocuments::documentWithPictures(count);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    SceneClose figures;
    for (auto _ : state) {
        OpenWindow window;
        if (!window.open(path) || !window.paintPicturesInView()) {
            state.SkipWithError("the pictures in view were not painted");
            return;
        }
        figures.time(state, window.view().scene()->items().size(), [&] { window.close(); });
    }
    figures.report(state, QStringLiteral("close window"), count);
}
BENCHMARK(BM_CloseWindow)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
