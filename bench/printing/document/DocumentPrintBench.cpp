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
// (<= 1.0 is the goal). The drawing of the bands alone against a one-shot
// render of the same page is PageBandRenderBench.cpp's.
#include "BenchDocuments.h"

#include "printing/bands/MVXViewIterator.h"
#include "printing/document/MVXDocumentPrintSource.h"

#include "PwgRasterEncoder.h"
#include "TestProfiles.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>

namespace {

using namespace BenchDocuments;

struct PrintedPage
{
    qint64 bytes = 0;
    qint64 bands = 0;
    qint64 pixels = 0;
};

// Page 0 through the band iterator into the PWG Raster language.
PrintedPage printPage(Document &document, const QByteArray &profile)
{
    MVXDocumentPrintSource source(document.cells.canvas());
    source.setOutputProfile(profile);
    PrintedPage printed;
    PwgRasterEncoder encoder(printerDpi);
    if (!encoder.startJob([&](QByteArrayView bytes) {
            printed.bytes += bytes.size();
            return true;
        }).ok())
        return printed;
    MVXViewIterator iterator(*source.viewForPageAtIndex(0));
    iterator.prepareWithResolution(QSizeF(printerDpi, printerDpi));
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
double printPages(benchmark::State &state, Document &document)
{
    const QByteArray profile = TestProfiles::printer();
    PrintedPage page;
    resetPeakResident();
    const double seconds = timeIterations(state, [&] {
        QElapsedTimer timer;
        timer.start();
        page = printPage(document, profile);
        return double(timer.nsecsElapsed()) / 1e9;
    });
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
        static QTemporaryDir folder;
        const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
        {
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QPageSize::Letter));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            writer.setResolution(72);
            QPainter painter(&writer);
            const QImage picture(picturePath());
            const QSizeF fitted = QSizeF(picture.size()).scaled(letter, Qt::KeepAspectRatio);
            painter.drawImage(QRectF(QPointF((letter.width() - fitted.width()) / 2,
                                             (letter.height() - fitted.height()) / 2),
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
    const auto document = onePicture(letter);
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
