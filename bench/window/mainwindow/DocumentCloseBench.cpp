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

#include "Growth.h"

#include <QElapsedTimer>
#include <QGraphicsRectItem>
#include <QGraphicsScene>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Seconds to delete a scene of `items` plain items, nine to a group under one root.
double deletePlainScene(qsizetype items)
{
    auto scene = std::make_unique<QGraphicsScene>();
    auto *root = new QGraphicsRectItem(0, 0, 1000, 1000);
    scene->addItem(root);
    QGraphicsRectItem *group = nullptr;
    for (qsizetype i = 1; i < items; ++i) {
        if (!group || i % 10 == 0) {
            group = new QGraphicsRectItem(0, 0, 100, 100, root);
            group->setPos(double(i), 0);
            continue;
        }
        new QGraphicsRectItem(0, 0, 10, 10, group);
    }
    QElapsedTimer timer;
    timer.start();
    scene.reset();
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_CloseWindow(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = PictureDocuments::documentWithPictures(count);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    double seconds = 0;
    double reference = 0;
    for (auto _ : state) {
        OpenWindow window;
        if (!window.open(path) || !window.paintPicturesInView()) {
            state.SkipWithError("the pictures in view were not painted");
            return;
        }
        const qsizetype items = window.view().scene()->items().size();
        QElapsedTimer timer;
        timer.start();
        window.close();
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        reference += deletePlainScene(items);
        state.counters["scene_items"] = double(items);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ref_ms"] = reference * 1000.0 / iterations;
    if (reference > 0)
        state.counters["ratio_vs_scene"] = seconds / reference;
    state.counters["exp"] = Growth::exponent(QStringLiteral("close window"), count, seconds / iterations);
}
BENCHMARK(BM_CloseWindow)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
