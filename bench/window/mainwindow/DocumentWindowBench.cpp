// A document of many six-Mpixel photographs in its window, at fit:
//
// BM_OpenToPicturesInViewPainted: from opening the file until every picture
// of the pages in view is painted (the busy indicators gone), for 200 and
// 1,000 pictures. "rss_MB" is the resident memory once they are painted. The
// reference from the same run: QImageReader decoding the files of the same
// pictures, reduced to the same sizes, into one buffer ("ref_decode_ms");
// "ratio_vs_decode" is the open's time over it. An open that decoded more
// than the pictures in view would show in both figures.
//
// BM_RepaintAtFit: the whole viewport painted again, once the pictures are
// there. The reference from the same run: a bare QPainter loop drawing the
// same display bitmaps at the same places ("ref_ms"); "ratio_vs_bare".
//
// Run each alone (--benchmark_filter) for memory figures of its own.
#include "DocumentWindows.h"
#include "PictureDocuments.h"

#include "canvas/MVXCanvasNotifications.h"
#include "canvas/MVXMainDocumentViewController.h"
#include "document/image/MVXImageDecodeQueue.h"
#include "document/persistence/MVXDocumentController.h"
#include "document/persistence/MVXPersistentDocument.h"
#include "printpanel/palette/MVXPrintViewController.h"
#include "views/MVXDocumentScrollView.h"
#include "window/mainwindow/MVXMainWindowController.h"

#include "platform/UserDefaults.h"

#include "ResidentMemory.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

using namespace PictureDocuments;

// The application's documents, its window shown at fit.
class OpenWindow
{
public:
    OpenWindow() { shell.setDocumentController(&documents); }
    ~OpenWindow()
    {
        documents.closeAllDocuments();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the file; false when it cannot be opened or shows no canvas.
    bool open(const QString &path)
    {
        platform::UserDefaults::standard().setValue(MVXPreferencesZoomLevel, 0);
        const auto opened = documents.openDocumentWithContentsOfURL(QUrl::fromLocalFile(path));
        if (!opened)
            return false;
        const QDeadlineTimer deadline(60000);
        while (!(*opened)->mainWindowController() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        window = dynamic_cast<MVXMainWindowController *>((*opened)->mainWindowController());
        return window && window->canvas() && window->canvas()->documentScrollView();
    }

    MVXDocumentScrollView &view() { return *window->canvas()->documentScrollView(); }

    // Paints until every picture in view is drawn; false when that takes
    // longer than a minute.
    bool paintPicturesInView()
    {
        const QDeadlineTimer deadline(60000);
        QTimer wake;
        wake.start(100);
        repaint(view());
        while (!everyPictureInViewDrawn(view())) {
            if (deadline.hasExpired())
                return false;
            // Decoded pictures come back as posted events.
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            repaint(view());
        }
        return true;
    }

    DocumentWindowsShell shell;
    MVXDocumentController documents{shell};
    MVXMainWindowController *window = nullptr;
};

void BM_OpenToPicturesInViewPainted(benchmark::State &state)
{
    const QString path = documentWithPictures(int(state.range(0)));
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
}
BENCHMARK(BM_OpenToPicturesInViewPainted)
    ->Arg(200)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_RepaintAtFit(benchmark::State &state)
{
    const QString path = documentWithPictures(200);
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
}
BENCHMARK(BM_RepaintAtFit)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
