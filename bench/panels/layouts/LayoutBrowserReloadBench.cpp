// Reloading the layout browser with 200 templates (grids, packings and user
// templates) on A4 and on a roll, against drawing the same 200 previews at
// tile size in a bare loop over enumerateLayoutRectsForPageSizeMarginsUsingBlock.
// Reported: ms of GUI-thread CPU time per reload; the bare loop's time in the
// same run ("bare_ms") and "ratio_vs_bare", the reload's time over the bare
// loop's. Nothing is shown on screen.
#include "ModelBuilder.h"

#include "document/model/MVXDocument.h"
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/kinds/MVXLayout.h"
#include "layout/templates/MVXLayoutManager.h"
#include "panels/layouts/MVXLayoutBrowserViewController.h"
#include "widgets/collection/MVXModelledCollectionView.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <limits>

namespace {

// Times reloads of the layout browser, then a plain drawing loop over the same document's layouts,
// and reports both with their ratio. The generated templates go into the standard user defaults
// before the document refreshes its layouts, and the browser gets that document before a reload is
// timed. The bare loop then passes each available layout to barePreview() at the browser's tile
// size. The defaults are shared by both benchmarks, so each run removes its templates at the end.
constexpr QSizeF a4(595.28, 841.89);

double threadSeconds()
{
    // This clock advances only while the calling thread runs, so waits do not count, and neither
    // does work done on other threads.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

QVariantMap slot(int imageIndex, double width, double height, double x, double y)
{
    return {{"imageIndex", imageIndex}, {"width", width}, {"height", height}, {"x", x}, {"y", y}};
}

// 200 templates among the user's: 80 grids, 60 packings and 60 user templates
// of 1 to 12 cells.
QVariantList generatedTemplates()
{
    QVariantList templates;
    // Cells grow with i from 60 x 80 to 455 x 396 (i = 79), so even the largest grid cell fits on
    // an A4 page.
    for (int i = 0; i < 80; ++i)
        templates << QVariantMap{{"kind", "grid"},
                                 {"name", QStringLiteral("grid %1").arg(i)},
                                 {"identifier", QStringLiteral("bench_grid_%1").arg(i)},
                                 {"cellWidth", 60 + 5 * i},
                                 {"cellHeight", 80 + 4 * i},
                                 {"horizontalPadding", 8},
                                 {"verticalPadding", 8}};
    for (int i = 0; i < 60; ++i) {
        QVariantList cells;
        // One to eight cells, since i % 8 is the highest index: i = 10 gives three cells of width
        // 100, with heights 140, 150 and 160.
        for (int cell = 0; cell <= i % 8; ++cell)
            cells << slot(cell, 100 + 10 * (i % 5), 140 + 10 * (cell % 4), 0, 0);
        templates << QVariantMap{{"kind", "pack"},
                                 {"name", QStringLiteral("pack %1").arg(i)},
                                 {"identifier", QStringLiteral("bench_pack_%1").arg(i)},
                                 {"cellDefinitions", cells}};
    }
    for (int i = 0; i < 60; ++i) {
        QVariantList cells;
        // Four cells to a row: cell 11, the last one possible, starts at (425, 380) and ends at
        // (545, 540), inside the A4 page.
        for (int cell = 0; cell < 1 + i % 12; ++cell)
            cells << slot(cell, 120, 160, 20 + (cell % 4) * 135, 20 + (cell / 4) * 180);
        templates << QVariantMap{{"kind", "custom"},
                                 {"name", QStringLiteral("mine %1").arg(i)},
                                 {"identifier", QStringLiteral("custom_layout_mine %1").arg(i)},
                                 {"usedForPageWidth", a4.width()},
                                 {"usedForPageHeight", a4.height()},
                                 {"cellDefinitions", cells}};
    }
    return templates;
}

// The reference: each template's first page drawn in gray on white at tile
// size, smoothed at the cells' edges as the browser draws them.
QImage barePreview(const MVXLayout &layout, const QSizeF &page, const QSizeF &box)
{
    // A roll has no finite height to scale by, so it is cut to the box's proportions; the two
    // ratios below are then equal and the picture fills the box.
    const double height = std::isinf(page.height()) ? page.width() / box.width() * box.height() : page.height();
    // The smaller ratio keeps the whole page within the box: A4 in a box of 100 x 100 gives
    // 0.1188, from the height, and a picture of 71 x 100.
    const double scale = std::min(box.width() / page.width(), box.height() / height);
    QImage image(QSize(qRound(page.width() * scale), qRound(height * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::gray);
    // On a roll only a grid layout gets the cut height; other layouts are still given the infinite
    // one.
    const QSizeF drawn(page.width(), std::isinf(page.height()) && layout.isGridLayout() ? height : page.height());
    layout.enumerateLayoutRectsForPageSizeMarginsUsingBlock(
        drawn, {}, [&](quint64 pageIndex, const QRectF &rect, double, quint64, quint64, bool &stop) {
            // Only the first page is pictured. The first rectangle of a later page sets stop,
            // which asks the enumeration to end there.
            if (pageIndex != 0) {
                stop = true;
                return;
            }
            painter.fillRect(QRectF(rect.topLeft() * scale, rect.size() * scale), Qt::gray);
        });
    return image;
}

void reloadAgainstBareLoop(benchmark::State &state, const QSizeF &page)
{
    qunsetenv("TARGET");
    platform::UserDefaults::standard().setValue(MVXUserLayoutsKey, generatedTemplates());
    ModelBuilder model;
    model.setPageSize(page);
    MVXDocument *document = model.document();
    document->refreshAvailableLayouts();
    MVXLayoutBrowserViewController browser({&platform::NotificationCenter::defaultCenter(),
                                            &platform::UserDefaults::standard(), MVXMeasurementUtils::instance(),
                                            nullptr, MVXLayoutManager::sharedLayoutManager()});
    browser.setDocument(document);
    browser.setTemplateGroup(99); // every template

    double reloadSeconds = 0;
    for (auto _ : state) {
        const double start = threadSeconds();
        browser.doReload();
        const double elapsed = threadSeconds() - start;
        state.SetIterationTime(elapsed);
        reloadSeconds += elapsed;
    }
    const auto iterations = std::max<benchmark::IterationCount>(1, state.iterations());
    reloadSeconds /= double(iterations);

    const QList<MVXLayout *> templates = document->availableLayouts();
    const QSizeF box(MVXLayoutBrowserViewController::tilePictureSize);
    double bareSeconds = 0;
    // As many runs as the reload had, so both means rest on the same number of samples. Releasing
    // each picture is within the measured time.
    for (benchmark::IterationCount i = 0; i < iterations; ++i) {
        const double start = threadSeconds();
        for (const MVXLayout *layout : templates) {
            const QImage picture = barePreview(*layout, page, box);
            benchmark::DoNotOptimize(picture.constBits());
        }
        bareSeconds += threadSeconds() - start;
    }
    bareSeconds /= double(iterations);

    state.counters["templates"] = benchmark::Counter(double(browser.collectionView()->count()));
    state.counters["bare_ms"] = benchmark::Counter(bareSeconds * 1000.0);
    state.counters["ratio_vs_bare"] = benchmark::Counter(reloadSeconds / bareSeconds);
    platform::UserDefaults::standard().remove(MVXUserLayoutsKey);
}

void BM_LayoutBrowserReloadA4(benchmark::State &state)
{
    reloadAgainstBareLoop(state, a4);
}
BENCHMARK(BM_LayoutBrowserReloadA4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_LayoutBrowserReloadRoll(benchmark::State &state)
{
    // The infinite height marks the roll and selects the isinf() branches in barePreview().
    reloadAgainstBareLoop(state, QSizeF(a4.width(), std::numeric_limits<double>::infinity()));
}
BENCHMARK(BM_LayoutBrowserReloadRoll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
