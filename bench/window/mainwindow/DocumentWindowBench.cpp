// A document of many six-Mpixel photographs in its window, at fit:
//
// BM_OpenToPicturesInViewPainted: from opening the file until every picture
// of the pages in view is painted (the busy indicators gone), for 200, 1,000
// and 3,000 pictures: the same pictures are in view, so beyond them the
// figure should barely grow with the document ("exp", the growth exponent of
// the time over the size before; "ratio_vs_smaller", the time over that of the
// size before). "rss_MB" is the resident memory once they are painted. The
// reference from the same run: QImageReader decoding the files of the same
// pictures, reduced to the same sizes, into one buffer ("ref_decode_ms");
// "ratio_vs_decode" is the open's time over it. An open that decoded more
// than the pictures in view would show in both figures.
//
// BM_RepaintAtFit: the whole viewport painted again, once the pictures are
// there, for documents of 200, 1,000 and 3,000 pictures: the same pictures
// are in view, so the figure should not grow with the document ("exp", the
// growth exponent over the size before; "ratio_vs_200", over the 200-picture
// figure of the same run). The reference from the same run: a bare QPainter
// loop drawing the same display bitmaps at the same places ("ref_ms");
// "ratio_vs_bare".
//
// Run each alone (--benchmark_filter) for memory figures of its own.
#include "OpenWindow.h"
#include "PictureDocuments.h"

#include "document/image/MVXImageDecodeQueue.h"
#include "views/MVXDocumentScrollView.h"

#include "Growth.h"
#include "ResidentMemory.h"

#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

namespace {

using namespace PictureDocuments;

void BM_OpenToPicturesInViewPainted(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = documentWithPictures(count);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the document");
        return;
    }
    double seconds = 0;
    double rss = 0;
    double reference = 0;
    for (auto _ : state) {
        OpenWindow window;
        QElapsedTimer timer;
        timer.start();
        if (!window.open(path) || !window.paintPicturesInView()) {
            state.SkipWithError("the pictures in view were not painted");
            return;
        }
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        rss = ResidentMemory::currentMB();
        state.counters["decodes_waiting"] = double(MVXImageDecodeQueue::shared().waitingCount());
        reference += decodePicturesInViewBare(window.view());
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["rss_MB"] = rss;
    state.counters["ref_decode_ms"] = reference * 1000.0 / iterations;
    if (reference > 0)
        state.counters["ratio_vs_decode"] = seconds / reference;
    const double perOpen = seconds / iterations;
    state.counters["exp"] = Growth::exponent(QStringLiteral("open to pictures in view"), count, perOpen);
    static double perOpenBefore = 0;
    if (perOpenBefore > 0)
        state.counters["ratio_vs_smaller"] = perOpen / perOpenBefore;
    perOpenBefore = perOpen;
}
BENCHMARK(BM_OpenToPicturesInViewPainted)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_RepaintAtFit(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString path = documentWithPictures(count);
    OpenWindow window;
    if (path.isEmpty() || !window.open(path) || !window.paintPicturesInView()) {
        state.SkipWithError("the pictures in view were not painted");
        return;
    }
    MVXDocumentScrollView &view = window.view();
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        repaint(view);
        seconds += double(timer.nsecsElapsed()) / 1e9;
    }
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int pictures = 0;
    QElapsedTimer timer;
    timer.start();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        pictures = paintPicturesInViewBare(view, target);
    const double reference = double(timer.nsecsElapsed()) / 1e9;
    state.counters["pictures"] = pictures;
    state.counters["ref_ms"] = reference * 1000.0 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (reference > 0)
        state.counters["ratio_vs_bare"] = seconds / reference;
    const double perPaint = seconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["exp"] = Growth::exponent(QStringLiteral("repaint at fit"), count, perPaint);
    static double perPaintAt200 = 0;
    if (count == 200)
        perPaintAt200 = perPaint;
    if (perPaintAt200 > 0)
        state.counters["ratio_vs_200"] = perPaint / perPaintAt200;
}
BENCHMARK(BM_RepaintAtFit)->Arg(200)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
