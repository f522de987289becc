// A document's pages printed as a print run prints them on a Canon CPCA
// printer (CpcaBenchPrinter): the canvas draws each page band by band at the
// quality's input resolution (pictures decoded once, resampled smoothly,
// colour managed into the printer profile once per run) and the CPCA job
// encodes the bands into its GARO stream, into an output block that
// discards. Measured per page: time, encoded MB/s, ms per band, Mpixel/s and
// the peak resident memory ("peak_RSS_MB"; "peak_rise_MB" above what the
// program held before the page), which must stay at one decoded picture and
// the bands (no second copy of the picture, whatever its kind, orientation or
// the resolution), and must not grow with the page length (the roll segment).
//
// Reference from the same run, on the same Letter page as a PDF at the same
// resolution in 64-row bands: Ghostscript plain ("gs"), and Ghostscript
// converting into the same printer profile ("gs_icc"), run as child processes
// alternately with the pipeline, three runs each; the medians and
// "ratio_vs_gs" / "ratio_vs_gs_icc", the pipeline's median over each of
// theirs, and Ghostscript's own peak memory ("gs_peak_RSS_MB"). The figures
// compare on one core when the program runs on one (`taskset -c N`; "cpus"
// tells how many it had): the children inherit it.
// BM_LetterFullBleedPictureScaling prints the page on 1, 2 and 4 cores
// beside Ghostscript with as many rendering threads on the same cores.
// BM_LetterPictureMemory prints the page from each kind of picture file at
// each resolution, beside the bytes of the one decoded picture it must hold.
// The drawing of the bands alone against a one-shot render of the same page
// is PageBandRenderBench.cpp's.
#include "BenchDocuments.h"

#include "CpcaBenchPrinter.h"

#include "ResidentMemory.h"
#include "TestProfiles.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// The CPCA printers' finest input resolution.
constexpr double kCpcaDpi = 600.0;

using PrintedPage = CpcaBenchPrinter::Page;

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
    CpcaBenchPrinter printer(kCpcaDpi);
    PrintedPage page;
    ResidentMemory::resetPeak();
    const double seconds = timeIterations(state, [&] { return secondsOf([&] { page = printer.print(document); }); });
    if (!page.printed)
        state.SkipWithError("the page did not print");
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

// Nothing when it fails. `threads` above 1: Ghostscript renders its bands on as many threads.
std::optional<GhostscriptRun> ghostscriptRun(bool intoPrinterProfile, int threads = 1)
{
    const GhostscriptInput &input = ghostscriptInput();
    if (input.gs.isEmpty())
        return std::nullopt;
    QStringList arguments{QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"), QStringLiteral("-dBATCH"),
                          QStringLiteral("-sDEVICE=ppmraw"), QStringLiteral("-dBandHeight=64"),
                          QStringLiteral("-dInterpolateControl=-1"), QStringLiteral("-r%1").arg(kCpcaDpi)};
    if (threads > 1)
        arguments << QStringLiteral("-dNumRenderingThreads=%1").arg(threads);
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
    CpcaBenchPrinter printer(kCpcaDpi);
    std::vector<double> folvio, gs, gsIcc, peaks, rises, gsPeaks;
    PrintedPage page;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            ResidentMemory::resetPeak();
            const double before = ResidentMemory::currentMB();
            folvio.push_back(secondsOf([&] { page = printer.print(*document); }));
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
    if (!page.printed)
        state.SkipWithError("the page did not print");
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

// Allows every thread of the program only `allowed` (threads and processes
// started later inherit it from the thread that starts them).
void confineThreads(const cpu_set_t &allowed)
{
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks)
        sched_setaffinity(pid_t(task.toInt()), sizeof allowed, &allowed);
}

// The first `count` of the cores the program may use.
cpu_set_t firstCores(int count)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    sched_getaffinity(0, sizeof all, &all);
    cpu_set_t chosen;
    CPU_ZERO(&chosen);
    for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &chosen);
            --count;
        }
    }
    return chosen;
}

// The same page on `range(0)` cores (every thread of the program, and the
// thread pool as many threads), alternately with Ghostscript rendering on as
// many threads (-dNumRenderingThreads) on the same cores; each one's
// speed-up over its own one-core figure. Skipped beyond the cores the
// program may use.
void BM_LetterFullBleedPictureScaling(benchmark::State &state)
{
    const int threads = int(state.range(0));
    if (threads > cpus()) {
        state.SkipWithError("fewer cores than threads");
        return;
    }
    cpu_set_t everyCore;
    CPU_ZERO(&everyCore);
    sched_getaffinity(0, sizeof everyCore, &everyCore);
    confineThreads(firstCores(threads));
    QThreadPool *pool = QThreadPool::globalInstance();
    const int saved = pool->maxThreadCount();
    pool->setMaxThreadCount(threads);
    const auto document = onePicture(letter);
    CpcaBenchPrinter printer(kCpcaDpi);
    std::vector<double> runs, gs;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            runs.push_back(secondsOf([&] { printer.print(*document); }));
            if (const auto plain = ghostscriptRun(false, threads))
                gs.push_back(plain->seconds);
        }
        state.SetIterationTime(median(runs));
    }
    pool->setMaxThreadCount(saved);
    confineThreads(everyCore);
    static double oneThread = 0;
    static double gsOneThread = 0;
    if (threads == 1) {
        oneThread = median(runs);
        gsOneThread = median(gs);
    }
    state.counters["cores"] = benchmark::Counter(threads);
    if (oneThread > 0)
        state.counters["speedup"] = benchmark::Counter(oneThread / median(runs));
    if (!gs.empty()) {
        state.counters["gs_s"] = benchmark::Counter(median(gs));
        state.counters["ratio_vs_gs"] = benchmark::Counter(median(runs) / median(gs));
        if (gsOneThread > 0)
            state.counters["gs_speedup"] = benchmark::Counter(gsOneThread / median(gs));
    }
}
BENCHMARK(BM_LetterFullBleedPictureScaling)
    ->Arg(1)->Arg(2)->Arg(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The bytes of the one picture a print of the Letter page at `dpi` holds:
// the 4000 x 6000 photograph upright, fitted into the page's pixels (never
// enlarged), 3 bytes a pixel.
double pictureMB(double dpi)
{
    const QSize page = (letter * dpi / 72.0).toSize();
    QSize picture(4000, 6000);
    if (picture.width() > page.width() || picture.height() > page.height())
        picture = picture.scaled(page, Qt::KeepAspectRatio);
    return double(picture.width()) * picture.height() * 3 / (1024.0 * 1024.0);
}

// Set in the child processes of BM_LetterPictureMemory, which each print one page.
constexpr char kAloneVariable[] = "FOLVIO_BENCH_PRINT_ALONE";

// The Letter page from a kind of picture file (range(0): PictureKind) at
// range(1) dpi, printed once in a process of its own (a child of
// BM_LetterPictureMemory; skipped otherwise): its peak memory.
void BM_LetterPicturePrintedAlone(benchmark::State &state)
{
    if (!qEnvironmentVariableIsSet(kAloneVariable)) {
        state.SkipWithError("run by BM_LetterPictureMemory");
        return;
    }
    const auto document = onePicture(letter, PictureKind(state.range(0)));
    CpcaBenchPrinter printer(double(state.range(1)));
    PrintedPage page;
    ResidentMemory::resetPeak();
    const double before = ResidentMemory::currentMB();
    for (auto _ : state)
        state.SetIterationTime(secondsOf([&] { page = printer.print(*document); }));
    if (!page.printed)
        state.SkipWithError("the page did not print");
    state.counters["peak_RSS_MB"] = benchmark::Counter(ResidentMemory::peakMB());
    state.counters["peak_rise_MB"] = benchmark::Counter(ResidentMemory::peakMB() - before);
}
BENCHMARK(BM_LetterPicturePrintedAlone)
    ->ArgsProduct({{0, 1, 2, 3}, {300, 360, 600, 720}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The Letter page from each kind of picture file (range(0): PictureKind) at
// range(1) dpi, each printed by a process of its own, as a user's print run
// is the only print of its program: the peak memory of that process
// ("peak_RSS_MB") and its rise during the print ("peak_rise_MB"), beside
// the bytes of the one decoded picture the print holds ("picture_MB", upright
// and reduced to the page's pixels) and "rise_vs_picture", the rise over
// those bytes (the picture, the bands and the print's own data: never a
// second copy of the picture).
void BM_LetterPictureMemory(benchmark::State &state)
{
    const auto kind = PictureKind(state.range(0));
    const int dpi = int(state.range(1));
    state.SetLabel(kindName(kind));
    (void)picturePath(kind); // written here, before the child runs
    QJsonObject counters;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kAloneVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^BM_LetterPicturePrintedAlone/%1/%2/").arg(int(kind)).arg(dpi),
                     QStringLiteral("--benchmark_format=json")});
        const double seconds = secondsOf([&] { child.waitForFinished(600000); });
        state.SetIterationTime(seconds);
        const QJsonArray runs = QJsonDocument::fromJson(child.readAllStandardOutput()).object().value("benchmarks").toArray();
        if (!runs.isEmpty())
            counters = runs.first().toObject();
    }
    if (!counters.contains("peak_RSS_MB")) {
        state.SkipWithError("the child process printed nothing");
        return;
    }
    const double rise = counters.value("peak_rise_MB").toDouble();
    state.counters["dpi"] = benchmark::Counter(dpi);
    state.counters["peak_RSS_MB"] = benchmark::Counter(counters.value("peak_RSS_MB").toDouble());
    state.counters["peak_rise_MB"] = benchmark::Counter(rise);
    state.counters["picture_MB"] = benchmark::Counter(pictureMB(dpi));
    state.counters["rise_vs_picture"] = benchmark::Counter(rise / pictureMB(dpi));
}
BENCHMARK(BM_LetterPictureMemory)
    ->ArgsProduct({{int(PictureKind::Jpeg), int(PictureKind::TurnedJpeg), int(PictureKind::Png),
                    int(PictureKind::Tiff)},
                   {300, 360, 600, 720}})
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
