// A document's pages printed as a print run prints them: the canvas draws
// each page band by band at 720 dpi (pictures decoded at full resolution,
// resampled smoothly, colour managed into a printer-like profile once per run),
// and a printer language encodes the bands (PWG Raster, into an output
// block that discards). Measured per page: time, encoded MB/s, ms per band,
// Mpixel/s and the peak resident memory ("peak_RSS_MB"; "peak_rise_MB" above
// what the program held before the page), which must stay at one decoded
// picture and the bands (no second copy of the picture), and must not grow
// with the page length (the roll segment).
//
// Reference from the same run, on the same Letter page as a PDF at the same
// resolution in 64-row bands: Ghostscript plain ("gs"), and Ghostscript
// converting into the same printer profile ("gs_icc"), run as child processes
// alternately with the pipeline, three runs each; the medians and
// "ratio_vs_gs" / "ratio_vs_gs_icc", the pipeline's median over each of
// theirs, and Ghostscript's own peak memory ("gs_peak_RSS_MB"). The figures compare on one core when the program runs on one
// (`taskset -c N`; "cpus" tells how many it had): the children inherit it.
// BM_LetterFullBleedPictureScaling prints the pipeline with its colour
// transform on 1, 2 and 4 threads. The drawing of the bands alone against a
// one-shot render of the same page is PageBandRenderBench.cpp's.
#include "BenchDocuments.h"

#include "printing/bands/MVXViewIterator.h"
#include "printing/document/MVXDocumentPrintSource.h"

#include "PwgRasterEncoder.h"
#include "ResidentMemory.h"
#include "TestProfiles.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThreadPool>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

using namespace BenchDocuments;

constexpr int kRuns = 3;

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

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

int cpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
}

void report(benchmark::State &state, const PrintedPage &page, double seconds, double peakMB)
{
    state.counters["pages_per_min"] = benchmark::Counter(60.0 / seconds);
    state.counters["MB_per_s"] = benchmark::Counter(double(page.bytes) / 1e6 / seconds);
    state.counters["ms_per_band"] = benchmark::Counter(seconds * 1000.0 / double(std::max<qint64>(1, page.bands)));
    state.counters["Mpixel_per_s"] = benchmark::Counter(double(page.pixels) / 1e6 / seconds);
    state.counters["peak_RSS_MB"] = benchmark::Counter(peakMB);
    state.counters["cpus"] = benchmark::Counter(cpus());
}

// Prints page 0 of `document` once per iteration; answers the seconds per page.
double printPages(benchmark::State &state, Document &document)
{
    const QByteArray profile = TestProfiles::printer();
    PrintedPage page;
    ResidentMemory::resetPeak();
    const double seconds = timeIterations(state, [&] { return secondsOf([&] { page = printPage(document, profile); }); });
    report(state, page, seconds, ResidentMemory::peakMB());
    return seconds;
}

// The Letter page of onePicture() as a PDF, and the printer profile as a
// file, for Ghostscript; empty paths when gs is not installed.
struct GhostscriptInput
{
    QString gs;
    QString pdf;
    QString profile;
};

const GhostscriptInput &ghostscriptInput()
{
    static QTemporaryDir folder;
    static const GhostscriptInput input = [] {
        GhostscriptInput made;
        made.gs = QStandardPaths::findExecutable(QStringLiteral("gs"));
        if (made.gs.isEmpty())
            return made;
        made.pdf = folder.filePath(QStringLiteral("page.pdf"));
        made.profile = folder.filePath(QStringLiteral("printer.icc"));
        QPdfWriter writer(made.pdf);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        const QImage picture(picturePath());
        const QSizeF fitted = QSizeF(picture.size()).scaled(letter, Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(QPointF((letter.width() - fitted.width()) / 2, (letter.height() - fitted.height()) / 2), fitted),
            picture);
        painter.end();
        if (!TestProfiles::writeFile(made.profile, TestProfiles::printer()))
            made.gs.clear();
        return made;
    }();
    return input;
}

// One banded render of the PDF by Ghostscript: its seconds and its peak
// resident memory, MB.
struct GhostscriptRun
{
    double seconds = 0;
    double peakMB = 0;
};

// Ghostscript's peak resident memory while it runs: read from the process
// once it is Ghostscript (before its exec the child is a copy of this
// program), the last reading before it ends standing for its peak.
double ghostscriptPeakMB(qint64 pid)
{
    QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
    if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("gs"))
        return 0;
    return std::max(0.0, ResidentMemory::peakMBOf(pid));
}

// Nothing when it fails.
std::optional<GhostscriptRun> ghostscriptRun(bool intoPrinterProfile)
{
    const GhostscriptInput &input = ghostscriptInput();
    if (input.gs.isEmpty())
        return std::nullopt;
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                          QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-dBandHeight=64"),
                          QStringLiteral("-dInterpolateControl=-1"), QStringLiteral("-r720")};
    if (intoPrinterProfile)
        arguments << QStringLiteral("-sOutputICCProfile=%1").arg(input.profile);
    arguments << QStringLiteral("-o") << QStringLiteral("/dev/null") << input.pdf;
    QProcess process;
    GhostscriptRun run;
    QDeadlineTimer deadline(600000);
    run.seconds = secondsOf([&] {
        process.start(input.gs, arguments);
        while (!process.waitForFinished(20) && process.state() != QProcess::NotRunning && !deadline.hasExpired())
            run.peakMB = std::max(run.peakMB, ghostscriptPeakMB(process.processId()));
    });
    if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    return run;
}

// The pipeline and Ghostscript alternately, kRuns times each.
void BM_LetterFullBleedPicture(benchmark::State &state)
{
    const auto document = onePicture(letter);
    const QByteArray profile = TestProfiles::printer();
    std::vector<double> folvio, gs, gsIcc, peaks, rises, gsPeaks;
    PrintedPage page;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            ResidentMemory::resetPeak();
            const double before = ResidentMemory::currentMB();
            folvio.push_back(secondsOf([&] { page = printPage(*document, profile); }));
            peaks.push_back(ResidentMemory::peakMB());
            rises.push_back(peaks.back() - before);
            if (const auto plain = ghostscriptRun(false)) {
                gs.push_back(plain->seconds);
                gsPeaks.push_back(plain->peakMB);
            }
            if (const auto converting = ghostscriptRun(true))
                gsIcc.push_back(converting->seconds);
        }
        state.SetIterationTime(median(folvio));
    }
    const double seconds = median(folvio);
    report(state, page, seconds, median(peaks));
    state.counters["peak_rise_MB"] = benchmark::Counter(median(rises));
    if (!gs.empty()) {
        state.counters["gs_s"] = benchmark::Counter(median(gs));
        state.counters["ratio_vs_gs"] = benchmark::Counter(seconds / median(gs));
        state.counters["gs_peak_RSS_MB"] = benchmark::Counter(median(gsPeaks));
    }
    if (!gsIcc.empty()) {
        state.counters["gs_icc_s"] = benchmark::Counter(median(gsIcc));
        state.counters["ratio_vs_gs_icc"] = benchmark::Counter(seconds / median(gsIcc));
    }
}
BENCHMARK(BM_LetterFullBleedPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The same page with the colour transform's rows spread over `range(0)`
// threads; skipped beyond the cores the program may use.
void BM_LetterFullBleedPictureScaling(benchmark::State &state)
{
    const int threads = int(state.range(0));
    if (threads > cpus()) {
        state.SkipWithError("fewer cores than threads");
        return;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    const auto document = onePicture(letter);
    const QByteArray profile = TestProfiles::printer();
    std::vector<double> runs;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run)
            runs.push_back(secondsOf([&] { printPage(*document, profile); }));
        state.SetIterationTime(median(runs));
    }
    pool->setMaxThreadCount(saved);
    static double oneThread = 0;
    if (threads == 1)
        oneThread = median(runs);
    state.counters["threads"] = benchmark::Counter(threads);
    if (oneThread > 0)
        state.counters["speedup"] = benchmark::Counter(oneThread / median(runs));
}
BENCHMARK(BM_LetterFullBleedPictureScaling)
    ->Arg(1)->Arg(2)->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
