// A document's pages printed as a print run prints them: the canvas draws
// each page band by band at 720 dpi (pictures decoded at full resolution,
// resampled smoothly, colour managed into a printer-like profile once per run),
// and a printer language encodes the bands (PWG Raster, into an output
// block that discards). Measured per page: time, encoded MB/s, ms per band,
// Mpixel/s and the peak resident memory, which must not grow with the page
// length (the roll segment).
//
// Reference from the same run: Ghostscript rendering a PDF of the same
// Letter page at the same resolution in 64-row bands, single-threaded like
// the pipeline; "ratio_vs_gs" is the pipeline's time over Ghostscript's
// (<= 1.0 is the goal). The one-shot render of the same page is the figure
// the bands are compared with.
#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/MVXSubtreeRenderer.h"
#include "document/image/MVXImage.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXCellBorderSettings.h"
#include "printing/bands/MVXViewIterator.h"
#include "printing/document/MVXDocumentPrintSource.h"
#include "printing/document/MVXPagePrintView.h"
#include "views/MVXPageView.h"

#include "CellCanvas.h"
#include "PwgRasterEncoder.h"
#include "TestProfiles.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr double kDpi = 720.0;
constexpr QSizeF kLetter(612, 792);

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A 24-Mpixel photograph stand-in: smooth gradients with fine noise, so
// resampling and compression both have work to do.
const QString &picturePath()
{
    static const QString path = [] {
        QImage picture(4000, 6000, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < picture.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const int noise = int(random.bounded(16));
                row[x] = qRgb((x * 255 / 4000 + noise) & 255, (y * 255 / 6000 + noise) & 255, ((x + y) / 40 + noise) & 255);
            }
        }
        const QString file = folder().filePath(QStringLiteral("picture.jpg"));
        picture.save(file, "JPEG", 92);
        return file;
    }();
    return path;
}

double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A document of one page of `pageSize` on a real canvas.
struct BenchDocument
{
    explicit BenchDocument(QSizeF pageSize) { cells.model.setPageSize(pageSize); }
    CellCanvas cells;
};

// One full-bleed picture on the page.
std::unique_ptr<BenchDocument> onePicture(QSizeF pageSize)
{
    auto document = std::make_unique<BenchDocument>(pageSize);
    MVXImage *picture = document->cells.model.addImageFromFile(picturePath());
    document->cells.addCell(QRectF(QPointF(0, 0), pageSize), picture);
    return document;
}

// Twelve pictures in a 3 x 4 grid, each with a coloured border.
std::unique_ptr<BenchDocument> twelvePictures()
{
    auto document = std::make_unique<BenchDocument>(kLetter);
    MVXImage *picture = document->cells.model.addImageFromFile(picturePath());
    MVXCellBorderSettings border;
    border.setBorderType(1);
    border.setBorderColor(QColor(40, 60, 90));
    border.setBorderWidths({6, 6, 6, 6});
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            MVXCell *cell = document->cells.addCell(QRectF(36 + column * 184, 36 + row * 184, 170, 170), picture);
            document->cells.model.inStep([&] { cell->setBorderSettings(border); });
        }
    document->cells.settle();
    return document;
}

struct PrintedPage
{
    qint64 bytes = 0;
    qint64 bands = 0;
    qint64 pixels = 0;
};

// Page 0 through the band iterator into the PWG Raster language.
PrintedPage printPage(BenchDocument &document, const QByteArray &profile)
{
    MVXDocumentPrintSource source(document.cells.canvas());
    source.setOutputProfile(profile);
    PrintedPage printed;
    PwgRasterEncoder encoder(kDpi);
    if (!encoder.startJob([&](QByteArrayView bytes) {
            printed.bytes += bytes.size();
            return true;
        }).ok())
        return printed;
    MVXViewIterator iterator(*source.viewForPageAtIndex(0));
    iterator.prepareWithResolution(QSizeF(kDpi, kDpi));
    iterator.enumerateBandsWithCuts(
        std::nullopt, [&](bool, QSizeF size) { return encoder.startPage(size).ok(); },
        [&](const QImage &band, const QRectF &destination) {
            ++printed.bands;
            printed.pixels += qint64(band.width()) * band.height();
            (void)encoder.sendBand(band, destination);
        },
        [&] { return encoder.endPage().ok(); });
    (void)encoder.endJob();
    return printed;
}

void report(benchmark::State &state, const PrintedPage &page, double seconds)
{
    state.counters["pages_per_min"] = benchmark::Counter(60.0 / seconds);
    state.counters["MB_per_s"] = benchmark::Counter(double(page.bytes) / 1e6 / seconds);
    state.counters["ms_per_band"] = benchmark::Counter(seconds * 1000.0 / double(std::max<qint64>(1, page.bands)));
    state.counters["Mpixel_per_s"] = benchmark::Counter(double(page.pixels) / 1e6 / seconds);
    state.counters["peak_RSS_MB"] = benchmark::Counter(peakResidentMB());
}

// Prints page 0 of `document` once per iteration; answers the seconds per page.
double printPages(benchmark::State &state, BenchDocument &document)
{
    const QByteArray profile = TestProfiles::printer();
    PrintedPage page;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        page = printPage(document, profile);
        const double elapsed = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
    }
    seconds /= double(std::max<benchmark::IterationCount>(1, state.iterations()));
    report(state, page, seconds);
    return seconds;
}

// Ghostscript's banded render of the same Letter page as a PDF, seconds; 0 when gs cannot run.
double ghostscriptSeconds()
{
    static const double seconds = [] {
        const QString gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
        if (gs.isEmpty())
            return 0.0;
        const QString pdf = folder().filePath(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(72);
            QPainter painter(&writer);
            const QImage picture(picturePath());
            const QSizeF fitted = QSizeF(picture.size()).scaled(kLetter, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((kLetter.width() - fitted.width()) / 2,
                                             (kLetter.height() - fitted.height()) / 2),
                                     fitted),
                              picture);
        }
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(gs, {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                           QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-dBandHeight=64"),
                           QStringLiteral("-dInterpolateControl=-1"), QStringLiteral("-r720"),
                           QStringLiteral("-o"), QStringLiteral("/dev/null"), pdf});
        if (!process.waitForFinished(600000) || process.exitCode() != 0)
            return 0.0;
        return double(timer.nsecsElapsed()) / 1e9;
    }();
    return seconds;
}

void BM_LetterFullBleedPicture(benchmark::State &state)
{
    const auto document = onePicture(kLetter);
    const double seconds = printPages(state, *document);
    if (const double gs = ghostscriptSeconds(); gs > 0) {
        state.counters["gs_s"] = benchmark::Counter(gs);
        state.counters["ratio_vs_gs"] = benchmark::Counter(seconds / gs);
    }
}
BENCHMARK(BM_LetterFullBleedPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LetterTwelvePicturesWithBorders(benchmark::State &state)
{
    const auto document = twelvePictures();
    printPages(state, *document);
}
BENCHMARK(BM_LetterTwelvePicturesWithBorders)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference figure for the bands: the same printed area drawn in one shot.
void BM_LetterFullBleedPictureOneShot(benchmark::State &state)
{
    const auto document = onePicture(kLetter);
    MVXPageViewController &page = document->cells.page();
    MVXPagePrintView view(page);
    view.prepareView();
    const QRectF bounds = view.bounds();
    const MVXEdgeInsets insets = view.contentInsets();
    const QRectF region(insets.left, bounds.top() + std::max(0.0, insets.top),
                        bounds.width() - insets.left - insets.right,
                        bounds.height() - std::max(0.0, insets.top) - std::max(0.0, insets.bottom));
    MVXRenderContext print;
    print.target = MVXRenderTarget::Print;
    qint64 pixels = 0;
    for (auto _ : state) {
        const QImage image = MVXSubtreeRenderer::renderImage(*page.pageView(), region, kDpi, print,
                                                             QImage::Format_RGBA8888_Premultiplied, Qt::white);
        pixels = qint64(image.width()) * image.height();
        benchmark::DoNotOptimize(image.constBits());
    }
    view.restoreView();
    state.counters["Mpixel_per_s"] =
        benchmark::Counter(double(pixels) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.counters["peak_RSS_MB"] = benchmark::Counter(peakResidentMB());
}
BENCHMARK(BM_LetterFullBleedPictureOneShot)->Unit(benchmark::kMillisecond)->Iterations(2);

// A segment of a 44-inch roll, `range(0)` cm long: memory stays at the
// bands' whatever the length (compare peak_RSS_MB of the two lengths).
void BM_RollSegment44Inch(benchmark::State &state)
{
    const double length = double(state.range(0)) / 2.54 * 72.0;
    const auto document = onePicture(QSizeF(44 * 72.0, length));
    printPages(state, *document);
}
BENCHMARK(BM_RollSegment44Inch)->Arg(25)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
