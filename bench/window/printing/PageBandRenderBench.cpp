// Drawing a page for print, band by band, against drawing it in one shot:
// a Letter page at 720 dpi through the print run's band iterator (the page's
// views in print colours, colour managed into a printer-like profile, the
// pictures' print copies made once per run), in bands of 64 rows, with
//   - one full-bleed 24-Mpixel picture, and
//   - twelve pictures with borders and crop marks.
// Reported: ms per band, Mpixel/s and the peak resident memory of the banded
// run; the same page drawn as one band of its full height in the same run as
// the reference ("oneshot_ms", its own peak), and "ratio_vs_oneshot", the
// banded time over the one-shot time. Nothing is encoded.
#include "BenchDocuments.h"

#include "document/model/MVXDocument.h"
#include "printing/bands/MVXViewIterator.h"
#include "window/printing/MVXDocumentPrintSource.h"

#include "ResidentMemory.h"
#include "TestProfiles.h"

#include <QElapsedTimer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using namespace BenchDocuments;

constexpr unsigned bandRows = 64;

struct DrawnPage
{
    double seconds = 0;
    qint64 bands = 0;
    qint64 pixels = 0;
};

// Page 0 of `document` drawn in bands of `rows` rows (the whole page in one
// when `rows` is 0); the bands are only counted.
DrawnPage drawPage(Document &document, const QByteArray &profile, unsigned rows)
{
    MVXDocumentPrintSource source(document.cells.canvas());
    source.setOutputProfile(profile);
    DrawnPage drawn;
    QElapsedTimer timer;
    timer.start();
    MVXViewIterator iterator(*source.viewForPageAtIndex(0));
    if (rows == 0) {
        const QSizeF paper = document.cells.model.document()->pageSize();
        rows = unsigned(std::ceil(paper.height() * printerDpi / 72.0)) + 1;
    }
    iterator.setRowsPerBand(rows);
    iterator.prepareWithResolution(QSizeF(printerDpi, printerDpi));
    iterator.enumerateBandsWithCuts(
        std::nullopt, [](bool, QSizeF) { return true; },
        [&](const QImage &band, const QRectF &) {
            ++drawn.bands;
            drawn.pixels += qint64(band.width()) * band.height();
            benchmark::DoNotOptimize(band.constBits());
        },
        [] { return true; });
    drawn.seconds = double(timer.nsecsElapsed()) / 1e9;
    return drawn;
}

void compareWithOneShot(benchmark::State &state, Document &document)
{
    const QByteArray profile = TestProfiles::printer();
    DrawnPage banded;
    ResidentMemory::resetPeak();
    const double bandedSeconds = timeIterations(state, [&] {
        banded = drawPage(document, profile, bandRows);
        return banded.seconds;
    });
    const double bandedPeak = ResidentMemory::peakMB();

    ResidentMemory::resetPeak();
    const auto iterations = std::max<benchmark::IterationCount>(1, state.iterations());
    double oneShotSeconds = 0;
    for (benchmark::IterationCount i = 0; i < iterations; ++i)
        oneShotSeconds += drawPage(document, profile, 0).seconds;
    oneShotSeconds /= double(iterations);

    state.counters["ms_per_band"] =
        benchmark::Counter(bandedSeconds * 1000.0 / double(std::max<qint64>(1, banded.bands)));
    state.counters["Mpixel_per_s"] = benchmark::Counter(double(banded.pixels) / 1e6 / bandedSeconds);
    state.counters["peak_RSS_MB"] = benchmark::Counter(bandedPeak);
    state.counters["oneshot_ms"] = benchmark::Counter(oneShotSeconds * 1000.0);
    state.counters["oneshot_peak_RSS_MB"] = benchmark::Counter(ResidentMemory::peakMB());
    state.counters["ratio_vs_oneshot"] = benchmark::Counter(bandedSeconds / oneShotSeconds);
}

void BM_LetterFullBleedPictureBands(benchmark::State &state)
{
    const auto document = onePicture(letter);
    compareWithOneShot(state, *document);
}
BENCHMARK(BM_LetterFullBleedPictureBands)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LetterTwelvePicturesBordersCropMarksBands(benchmark::State &state)
{
    const auto document = twelvePictures();
    compareWithOneShot(state, *document);
}
BENCHMARK(BM_LetterTwelvePicturesBordersCropMarksBands)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
