// Print runs on an Epson printer from end to end: the print operation renders
// the pages, the Epson encoder drives the stand-in halftone plug-in, and the
// plug-in's output (its trace) goes through the private cupsd into the capture
// of the printer's queue, where it is decoded again.

#include "printing/epson/MVXEpsonPrintEncoder.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintDataSource.h"
#include "printing/operation/MVXPrintOperation.h"

#include "printers/cups/MVXCupsQueues.h"

#include "BandTestPage.h"
#include "EpsonTestPrinter.h"
#include "HtmTrace.h"
#include "LogCapture.h"
#include "RunOffGuiThread.h"
#include "ScopedEnv.h"
#include "TestCupsServer.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using Outcome = MVXPrintOperation::Outcome;

// Two 100 x 50 pt pages with the same automatic and manual cuts.
class TwoPages : public MVXPrintDataSource
{
public:
    MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) override
    {
        return index >= 0 && index < pages.size() ? &pages[index] : nullptr;
    }
    QList<double> cuttingPositions(qsizetype) const override { return automaticCuts; }
    QList<double> manualCuttingPositions(qsizetype) const override { return manualCuts; }

    QList<BandTestPage> pages{BandTestPage(QRectF(0, 0, 100, 50)), BandTestPage(QRectF(0, 0, 100, 50))};
    QList<double> automaticCuts;
    QList<double> manualCuts;
};

struct Progress
{
    quint64 finished;
    quint64 count;
    double fraction;
};

// The rows of `image` from `first` on, as the plug-in gets them.
QByteArray rows(const QImage &image, int first, int count)
{
    return QByteArray(reinterpret_cast<const char *>(image.constScanLine(first)), image.bytesPerLine() * count);
}

class EpsonPrintRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(*epson.printer));
    }
    void TearDown() override { MVXCupsQueues::removePrintingQueue(*epson.printer); }

    static MVXPrinter queuePrinter()
    {
        MVXPrinter printer = TestCupsServer::uniqueUsbPrinter(
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        printer.setInkSet(QStringLiteral("Photo Black"));
        return printer;
    }

    // Runs `configuration` over `document` with the Epson encoder of `printer`.
    Outcome run(TwoPages &document, const EpsonTestPrinter &printer, const QVariantMap &configuration)
    {
        MVXPrintOperation operation(document, configuration);
        operation.setEncoderFactory([&](MVXPrintOperation::Path path, const MVXPrinter &)
                                        -> platform::Result<std::shared_ptr<MVXPrintEncoder>> {
            EXPECT_EQ(path, MVXPrintOperation::Path::Epson);
            auto made = MVXEpsonPrintEncoder::create(configuration, printer.model, printer.setup());
            if (!made.ok())
                return made.error();
            return std::shared_ptr<MVXPrintEncoder>(*made);
        });
        operation.setProgressBlock([this](quint64 f, quint64 c, double x) { progress.append({f, c, x}); });
        Outcome outcome = Outcome::Failed;
        runOffGuiThread([&] { outcome = operation.run(); });
        failure = operation.failure();
        return outcome;
    }

    // The queue's one captured job, decoded; removed once read.
    HtmTrace capturedTrace() const
    {
        const QDir captures(TestCupsServer::captureFolder(), epson.printer->printingQueueName() + QStringLiteral("-*.prn"));
        if (!TestCupsServer::waitUntil([&] { return captures.entryList(QDir::Files).size() == 1; }))
            return {{}, QStringLiteral("no capture")};
        QFile file(captures.filePath(captures.entryList(QDir::Files).first()));
        if (!file.open(QIODevice::ReadOnly))
            return {{}, QStringLiteral("capture unreadable")};
        const HtmTrace trace = HtmTrace::decode(file.readAll());
        file.remove();
        return trace;
    }

    // The rows of every band the plug-in got, in order, put together.
    static QByteArray bandRows(const HtmTrace &trace)
    {
        QByteArray all;
        for (const QVariantMap &band : trace.named(QStringLiteral("BandOut")))
            all.append(band.value("rows").toByteArray());
        return all;
    }

    LogCapture log;
    EpsonTestPrinter epson{QStringLiteral("SC-P800_htm.so"), queuePrinter()};
    QList<Progress> progress;
    std::optional<platform::Error> failure;
};

} // namespace

// Two sheets: one plug-in job, each page the rows above the printable limit
// (151 of its 250 rows at 360 dpi: two 64-row bands), exactly as rendered.
TEST_F(EpsonPrintRunTest, SheetPagesArriveInCupsAsTheirRenderedBands)
{
    TwoPages document;
    ASSERT_EQ(run(document, epson, epson.configuration(epson.sheet, epson.sheetSize, 0, 2)), Outcome::Completed)
        << qPrintable(failure.value_or(platform::Error{}).toString());

    const HtmTrace trace = capturedTrace();
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    EXPECT_EQ(trace.names(), (QStringList{"InitJob", "InitPage", "BandOut", "BandOut", "TerminatePage", "InitPage",
                                          "BandOut", "BandOut", "TerminatePage", "DestroyJob"}));
    const QVariantMap jobData = trace.events.first().value("print").toMap().value("jobData").toMap();
    EXPECT_GT(jobData.value("jobID").toLongLong(), 0);
    EXPECT_EQ(jobData.value("documentName").toMap().value("text").toString(), QStringLiteral("Prints"));

    EXPECT_TRUE(bandRows(trace) == rows(document.pages[0].renderWhole(5, 5, 0, 50), 0, 128) +
                                       rows(document.pages[1].renderWhole(5, 5, 0, 50), 0, 128));

    ASSERT_FALSE(progress.isEmpty());
    for (const Progress &p : progress) {
        EXPECT_EQ(p.count, 2u);
        EXPECT_LE(p.fraction, 1.0);
    }
    EXPECT_EQ(progress.last().finished, 2u);
    EXPECT_EQ(progress.last().fraction, 1.0);
}

// A roll run with two automatic cuts and one manual cut on each of two pages:
// every segment is a plug-in job of its own with its size and cut command, the
// manual cut's row prints blank on both pages, and progress counts segments.
TEST_F(EpsonPrintRunTest, RollRunCutsSegmentsAndBlanksManualCutRowsOnEveryPage)
{
    TwoPages document;
    document.automaticCuts = {15, 30};
    document.manualCuts = {10};
    QVariantMap configuration = epson.configuration(epson.roll, epson.rollSize, 0, 2);
    configuration.insert(MVXPrintConfiguration::AutoCutKey, 2);
    ASSERT_EQ(run(document, epson, configuration), Outcome::Completed)
        << qPrintable(failure.value_or(platform::Error{}).toString());

    const HtmTrace trace = capturedTrace();
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    const QStringList segment{"InitJob", "InitPage", "BandOut", "BandOut", "TerminatePage", "DestroyJob"};
    QStringList expected;
    for (int i = 0; i < 6; ++i)
        expected += segment;
    EXPECT_EQ(trace.names(), expected);

    const QList<QVariantMap> jobs = trace.named(QStringLiteral("InitJob"));
    const qint64 heights[] = {75, 75, 100, 75, 75, 100};
    for (int i = 0; i < jobs.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantMap print = jobs[i].value("print").toMap();
        EXPECT_EQ(print.value("paperSize").toList(), (QVariantList{qint64(500), heights[i]}));
        EXPECT_EQ(print.value("printSize").toList(), (QVariantList{qint64(500), heights[i]}));
        EXPECT_EQ(print.value("extendedOptions").toLongLong(), 0x21) << "the cutter cuts";
        EXPECT_TRUE(print.value("cutCommand").isValid() && !print.value("cutCommand").isNull());
    }

    // The bands together are the pages as rendered, with row 50 (10 pt) blank on both.
    QByteArray expectedRows;
    for (BandTestPage &page : document.pages) {
        QImage rendered = page.renderWhole(5, 5, 0, 50);
        std::memset(rendered.scanLine(50), 0, size_t(rendered.bytesPerLine()));
        expectedRows += rows(rendered, 0, 250);
    }
    EXPECT_TRUE(bandRows(trace) == expectedRows);

    ASSERT_FALSE(progress.isEmpty());
    quint64 finished = 0;
    for (const Progress &p : progress) {
        EXPECT_EQ(p.count, 0u);
        EXPECT_LE(p.fraction, 1.0);
        finished = std::max(finished, p.finished);
    }
    EXPECT_EQ(finished, 5u) << "the last segment starts after five";
    EXPECT_EQ(progress.last().fraction, 1.0);
}

// A plug-in job that does not start fails the run naming the step and cancels
// the CUPS job, on sheets (the run's one job) and on rolls (a later segment's).
TEST_F(EpsonPrintRunTest, PluginJobStartFailureFailsTheRunAndCancelsTheJob)
{
    const struct
    {
        bool roll;
        const char *script;
        const char *failure;
    } cases[] = {
        {false, "InitJob", "encoder startJob: startJob failed -9"},
        {true, "InitJob:2", "startPage: startJob failed -9"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        progress.clear();
        // A copy of the plug-in of its own: the stand-in counts its calls per load.
        const EpsonTestPrinter failing(QStringLiteral("SC-P800_%1_htm.so").arg(int(c.roll)), *epson.printer);
        const ScopedEnv fail("FOLVIO_HTM_STANDIN_FAIL", c.script);
        TwoPages document;
        document.automaticCuts = {15, 30};
        EXPECT_EQ(run(document, failing,
                      c.roll ? failing.configuration(failing.roll, failing.rollSize, 0, 2)
                             : failing.configuration(failing.sheet, failing.sheetSize, 0, 2)),
                  Outcome::Failed);
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->description, QLatin1String(c.failure));
        EXPECT_EQ(failure->domain, QStringLiteral("folvio.epson"));
        EXPECT_TRUE(MVXCupsQueues::jobIDs(epson.printer->printingQueueName()).isEmpty());
        // On sheets the completion is the only call at 1.0 (a roll segment's last band also reaches it).
        for (const Progress &p : progress)
            EXPECT_TRUE(c.roll || p.fraction < 1.0) << "no completion";
    }
}

