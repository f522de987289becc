// One poll of the print manager window over three printers with 200 held
// jobs each on a private cupsd: per printer its state and its job ids, and
// the selected printer's jobs, read into the tiles and the job table (the
// selection kept, no preview to delete). Measured: ms per poll.
//
// Reference from the same run: the bare Get-Jobs requests the poll makes,
// of the same queues and attributes (the job ids of each queue, the rows of
// the selected one), answers dropped unread; "ratio_vs_bare" is the poll's
// time over theirs.
#include "PrintManagerTestEnvironment.h"
#include "TestCupsServer.h"

#include "printers/cups/MVXCupsSession.h"
#include "printers/manager/MVXPrinter.h"
#include "printpanel/manager/MVXJobTableModel.h"
#include "printpanel/manager/MVXPrintManagerWindowController.h"

#include "platform/UserDefaults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr int kPrinters = 3;
constexpr int kJobsPerPrinter = 200;

// Three printers on the private server, each with its held jobs, and a
// window on the first; made once.
struct Queues
{
    Queues()
    {
        for (int i = 0; i < kPrinters; ++i) {
            const auto printer = env.addQueuePrinter(QStringLiteral("bench%1").arg(i), QStringLiteral("Printer %1").arg(i));
            names << printer->printingQueueName();
            for (int job = 0; job < kJobsPerPrinter; ++job)
                TestCupsServer::submitRawJob(names.last(), QStringLiteral("job %1").arg(job), "x", true);
            printers.push_back(printer);
        }
        window = std::make_unique<MVXPrintManagerWindowController>(env.environment());
        window->setCurrentPrinter(printers.front());
        window->refreshPrinterModels();
        window->waitForPoll();
    }

    PrintManagerTestEnvironment env;
    std::vector<std::shared_ptr<MVXPrinter>> printers;
    QStringList names;
    std::unique_ptr<MVXPrintManagerWindowController> window;
};

// Made on first use; gone before the application and the server.
std::unique_ptr<Queues> madeQueues;

Queues &queues()
{
    if (!madeQueues)
        madeQueues = std::make_unique<Queues>();
    return *madeQueues;
}

void getJobs(const QString &queue, std::initializer_list<const char *> attributes)
{
    MVXCupsSession::Ipp request = MVXCupsSession::newRequest(IPP_OP_GET_JOBS, "printer-uri",
                                                             MVXCupsSession::printerURI(queue));
    std::vector<const char *> names(attributes);
    ippAddStrings(request.get(), IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", int(names.size()),
                  nullptr, names.data());
    benchmark::DoNotOptimize(MVXCupsSession::doRequest(std::move(request), "/"));
}

double bareSeconds(const Queues &made)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &queue : made.names)
        getJobs(queue, {"job-id"});
    getJobs(made.names.first(), {"job-id", "job-name", "job-priority", "job-state", "media-type"});
    return double(timer.nsecsElapsed()) / 1e9;
}

void BM_PollThreePrintersOf200HeldJobs(benchmark::State &state)
{
    Queues &made = queues();
    if (made.window->jobTable().rowCount() != kJobsPerPrinter) {
        state.SkipWithError("the jobs could not be queued on the private cupsd");
        return;
    }
    double pollTotal = 0;
    double bareTotal = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // A poll, from its start to its answer shown.
        made.window->refreshPrinterModels();
        made.window->waitForPoll();
        const double poll = double(timer.nsecsElapsed()) / 1e9;
        state.SetIterationTime(poll);
        pollTotal += poll;
        bareTotal += bareSeconds(made);
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["ms_per_poll"] = benchmark::Counter(pollTotal * 1000.0 / iterations);
    state.counters["bare_ms"] = benchmark::Counter(bareTotal * 1000.0 / iterations);
    state.counters["ratio_vs_bare"] = benchmark::Counter(pollTotal / bareTotal);
}
BENCHMARK(BM_PollThreePrintersOf200HeldJobs)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::UserDefaults::useInMemoryStandard();
    // A server of its own, started before the first call of libcups, which
    // reads CUPS_SERVER once per thread.
    const QString server = QStringLiteral("/tmp/folvio-bench-cupsd-%1").arg(QCoreApplication::applicationPid());
    if (QProcess::execute(QStringLiteral(FOLVIO_TEST_CUPSD_SCRIPT), {QStringLiteral("start"), server}) != 0) {
        std::fprintf(stderr, "the private cupsd did not start\n");
        return 1;
    }
    qputenv("CUPS_SERVER", (server + QStringLiteral("/cups.sock")).toUtf8());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    madeQueues.reset();
    QProcess::execute(QStringLiteral(FOLVIO_TEST_CUPSD_SCRIPT), {QStringLiteral("stop"), server});
    return 0;
}
