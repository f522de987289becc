// Rebuilding the page overview's tiles:
//   - every page drawn (the printer's margins changed, which clip every
//     page), against drawing the same pages at tile size in a bare loop over
//     MVXSubtreeRenderer, for 50, 200 and 600 A4 pages of four pictures each
//     and one roll page 10 m long;
//   - after an edit of one page (one cell moved), for the same A4 documents:
//     the pages the edit left alone keep their pictures.
// Reported: ms of GUI-thread time per rebuild (the CPU time of the thread,
// which runs the rebuild a page per pass of the event loop, so time the thread
// waits for the processor on a busy machine does not count) and the memory
// the tiles' pictures hold; the bare loop's time and memory in the same run
// ("bare_ms", "bare_MB"), and "ratio_vs_bare", the rebuild's time over the
// bare loop's. "edit_ms" is the rebuild after the edit, "edit_vs_one_page" its
// ratio to the bare loop's time for one page, "edit_exp" its growth exponent
// over the size before (0: flat in the document's size). Nothing is shown on
// screen.
#include "CellCanvas.h"
#include "Growth.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "document/model/MVXPage.h"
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
#include <functional>
#include <limits>
#include <memory>
#include <utility>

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

// The thread time of `rebuild` after `change`, per run.
double rebuildSeconds(benchmark::State &state, const std::function<void()> &change,
                      const std::function<void()> &rebuild)
{
    double seconds = 0;
    for (auto _ : state) {
        change();
        const double start = threadSeconds();
        rebuild();
        const double elapsed = threadSeconds() - start;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    return seconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
}

// The thread time of drawing every page at `bounds` in a bare loop, and the
// memory the pictures take.
std::pair<double, qint64> bareLoop(MVXMainDocumentViewController &canvas, const QSize &bounds, int runs)
{
    MVXRenderContext context;
    context.target = MVXRenderTarget::Other;
    double seconds = 0;
    qint64 bytes = 0;
    for (int run = 0; run < runs; ++run) {
        const double start = threadSeconds();
        bytes = 0;
        for (qsizetype index = 0; index < canvas.getPageCount(); ++index) {
            const MVXPageView &page = *canvas.controllerForPageAtIndex(index)->pageView();
            const QRectF paper = page.paperRect();
            const double dpi = 72.0 * std::min(bounds.width() / paper.width(), bounds.height() / paper.height());
            const QImage picture = MVXSubtreeRenderer::renderImage(page, paper, dpi, context);
            bytes += picture.sizeInBytes();
            benchmark::DoNotOptimize(picture.constBits());
        }
        seconds += threadSeconds() - start;
    }
    return {seconds / runs, bytes};
}

enum class Rebuild { EveryPage, AfterAnEdit };

void rebuildAgainstBareLoop(benchmark::State &state, int pages, bool roll, Rebuild kind)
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

    MVXDocument &model = *cells->model.document();
    MVXCell &edited = *cells->model.page(pages / 2)->cells().value(0);
    const QRectF frame = edited.frame();
    int changes = 0;
    const auto change = [&] {
        const bool odd = ++changes % 2;
        if (kind == Rebuild::EveryPage)
            model.setPrintingMargins(odd ? MVXEdgeInsets{1, 1, 1, 1} : MVXEdgeInsets{});
        else
            edited.setFrameAndRotationAndZ(frame.translated(odd ? 10 : 0, 0), 0, 0);
        cells->settle();
    };
    const double seconds = rebuildSeconds(state, change, rebuild);
    const auto [bareSeconds, bareBytes] = bareLoop(canvas, bounds, int(std::max<benchmark::IterationCount>(1, state.iterations())));

    state.counters["pages"] = benchmark::Counter(double(canvas.getPageCount()));
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000.0);
    if (kind == Rebuild::EveryPage) {
        qint64 tileBytes = 0;
        for (qsizetype position = 0; position < overview.collectionView()->count(); ++position)
            tileBytes += overview.collectionView()->itemAt(position)->thumbnail().sizeInBytes();
        state.counters["tiles_MB"] = benchmark::Counter(double(tileBytes) / 1e6);
        state.counters["bare_MB"] = benchmark::Counter(double(bareBytes) / 1e6);
        state.counters["ratio_vs_bare"] = benchmark::Counter(seconds / bareSeconds);
    } else {
        state.counters["edit_ms"] = benchmark::Counter(seconds * 1000.0);
        state.counters["edit_vs_one_page"] = benchmark::Counter(seconds / (bareSeconds / pages));
        state.counters["edit_exp"] = Growth::exponent(QStringLiteral("overview edit"), pages, seconds);
    }
}

void BM_OverviewA4Pages(benchmark::State &state)
{
    rebuildAgainstBareLoop(state, int(state.range(0)), false, Rebuild::EveryPage);
}
BENCHMARK(BM_OverviewA4Pages)->ArgName("pages")->Arg(50)->Arg(200)->Arg(600)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_OverviewTenMetreRollPage(benchmark::State &state)
{
    rebuildAgainstBareLoop(state, 1, true, Rebuild::EveryPage);
}
BENCHMARK(BM_OverviewTenMetreRollPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

// Fewest pages first, for the exponent.
void BM_OverviewAfterAnEdit(benchmark::State &state)
{
    rebuildAgainstBareLoop(state, int(state.range(0)), false, Rebuild::AfterAnEdit);
}
BENCHMARK(BM_OverviewAfterAnEdit)->ArgName("pages")->Arg(50)->Arg(200)->Arg(600)->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
