// Rebuilding the page overview's tiles, against drawing the same pages at
// tile size in a bare loop over MVXSubtreeRenderer:
//   - 50 and 200 A4 pages of four pictures each, and
//   - one roll page 10 m long.
// Reported: ms of GUI-thread time per rebuild (the CPU time of the thread,
// which runs the rebuild a page per pass of the event loop, so time the thread
// waits for the processor on a busy machine does not count) and the memory
// the tiles' pictures hold; the bare loop's time and memory in the same run
// ("bare_ms", "bare_MB"), and "ratio_vs_bare", the rebuild's time over the
// bare loop's. Nothing is shown on screen.
#include "CellCanvas.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "scene/MVXSubtreeRenderer.h"
#include "document/image/MVXImage.h"
#include "views/MVXPageView.h"
#include "widgets/collection/MVXCollectionModelBase.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "panels/overview/MVXOverviewViewController.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {

constexpr QSizeF a4(595, 842);
// Ten metres in points.
constexpr double tenMetres = 10000.0 / 25.4 * 72.0;

// The pages are drawn by the canvas's views, which need a GUI application.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "panels_overview_bench";
    static char *argv[] = {name, nullptr};
    static const std::unique_ptr<QApplication> application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        auto made = std::make_unique<QApplication>(argc, argv);
        platform::UserDefaults::useInMemoryStandard();
        return made;
    }();
}

// CPU seconds the calling thread has run.
double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// A photograph stand-in of 1600 x 1200 pixels, written once per run.
QString picturePath()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        QImage picture(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x)
                row[x] = qRgb(x * 255 / 1600, y * 255 / 1200, (x + y) / 12 & 255);
        }
        const QString file = folder.filePath(QStringLiteral("picture.jpg"));
        picture.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

// `pages` A4 pages with four pictures each, or one roll page of ten metres
// with four pictures down its length, on a canvas, pictures decoded.
std::unique_ptr<CellCanvas> document(int pages, bool roll)
{
    auto cells = std::make_unique<CellCanvas>();
    if (roll)
        cells->model.setPageSize(QSizeF(a4.width(), std::numeric_limits<double>::infinity()));
    MVXImage *picture = cells->model.addImageFromFile(picturePath());
    for (int page = 0; page < pages; ++page) {
        for (int cell = 0; cell < 4; ++cell) {
            const QPointF origin = roll ? QPointF(40, 40 + cell * (tenMetres - 400) / 3)
                                        : QPointF(30 + (cell % 2) * 275, 30 + (cell / 2) * 400);
            cells->addCell(QRectF(origin, QSizeF(250, 350)), picture, 0, page);
        }
    }
    picture->loadImage();
    while (picture->isLoading())
        QCoreApplication::processEvents();
    cells->settle();
    return cells;
}

void rebuildAgainstBareLoop(benchmark::State &state, int pages, bool roll)
{
    ensureApplication();
    const std::unique_ptr<CellCanvas> cells = document(pages, roll);
    MVXMainDocumentViewController &canvas = cells->canvas();
    const MVXCanvasEnvironment &services = canvas.environment();
    MVXOverviewViewController overview(
        {services.notificationCenter, services.defaults, nullptr, services.scheduler, nullptr, services.actions});
    overview.setCanvas(&canvas);
    const QSize bounds = overview.collectionView()->tilePrototype().pictureRect.size();
    const auto rebuild = [&overview] {
        overview.refreshOverview();
        while (overview.isRebuilding())
            QCoreApplication::processEvents();
    };
    // The first drawing of the pictures at this size is no part of either measurement.
    rebuild();

    double rebuildSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        rebuild();
        const double elapsed = threadSeconds() - start;
        state.SetIterationTime(elapsed);
        rebuildSeconds += elapsed;
    }
    const auto iterations = std::max<benchmark::IterationCount>(1, state.iterations());
    rebuildSeconds /= double(iterations);
    qint64 tileBytes = 0;
    for (qsizetype position = 0; position < overview.collectionView()->count(); ++position)
        tileBytes += overview.collectionView()->itemAt(position)->thumbnail().sizeInBytes();

    // The same pages drawn at the same size, one after the other.
    MVXRenderContext context;
    context.target = MVXRenderTarget::Other;
    double bareSeconds = 0;
    qint64 bareBytes = 0;
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        const double start = threadSeconds();
        bareBytes = 0;
        for (qsizetype index = 0; index < canvas.getPageCount(); ++index) {
            const MVXPageView &page = *canvas.controllerForPageAtIndex(index)->pageView();
            const QRectF paper = page.paperRect();
            const double dpi = 72.0 * std::min(bounds.width() / paper.width(), bounds.height() / paper.height());
            const QImage picture = MVXSubtreeRenderer::renderImage(page, paper, dpi, context);
            bareBytes += picture.sizeInBytes();
            benchmark::DoNotOptimize(picture.constBits());
        }
        bareSeconds += threadSeconds() - start;
    }
    bareSeconds /= double(iterations);

    state.counters["pages"] = benchmark::Counter(double(canvas.getPageCount()));
    state.counters["tiles_MB"] = benchmark::Counter(double(tileBytes) / 1e6);
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000.0);
    state.counters["bare_MB"] = benchmark::Counter(double(bareBytes) / 1e6);
    state.counters["ratio_vs_bare"] = benchmark::Counter(rebuildSeconds / bareSeconds);
}

void BM_Overview50A4Pages(benchmark::State &state)
{
    rebuildAgainstBareLoop(state, 50, false);
}
BENCHMARK(BM_Overview50A4Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_Overview200A4Pages(benchmark::State &state)
{
    rebuildAgainstBareLoop(state, 200, false);
}
BENCHMARK(BM_Overview200A4Pages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_OverviewTenMetreRollPage(benchmark::State &state)
{
    rebuildAgainstBareLoop(state, 1, true);
}
BENCHMARK(BM_OverviewTenMetreRollPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
