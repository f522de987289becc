// Print runs on an Epson printer from end to end: the print operation renders
// the pages, the Epson encoder drives the stand-in halftone plug-in, and the
// plug-in's output (its trace) goes through the private cupsd into the capture
// of the printer's queue, where it is decoded again.

#include "printing/epson/MVXEpsonPrintEncoder.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintDataSource.h"
#include "printing/operation/MVXPrintOperation.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/qualities/MVXPrintQualityEpson.h"

#include "BandTestPage.h"
#include "EpsonTestPrinter.h"
#include "HtmTrace.h"
#include "InkBelowPages.h"
#include "LogCapture.h"
#include "RunOffGuiThread.h"
#include "ScopedEnv.h"
#include "TestCupsServer.h"
#include "TestProfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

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

    // Runs `configuration` over `document` with the Epson encoder of
    // `printer`; `prepare` sees the operation before it runs.
    Outcome run(MVXPrintDataSource &document, const EpsonTestPrinter &printer, const QVariantMap &configuration,
                const std::function<void(MVXPrintOperation &)> &prepare = {})
    {
        MVXPrintOperation operation(document, configuration);
        if (prepare)
            prepare(operation);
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
    for (const Progress &p : progress) {
        EXPECT_EQ(p.count, 0u);
        EXPECT_LE(p.fraction, 1.0);
    }
    EXPECT_EQ(progress[progress.size() - 2].finished, 5u) << "the last segment starts after five";
    EXPECT_EQ(progress.last().finished, 6u) << "the end counts every segment";
    EXPECT_EQ(progress.last().fraction, 1.0);
}

// A cancel while the second sheet has sent only white bands leaves that
// sheet out of the plug-in job: no page is begun for it (InitPage), so the
// printer feeds no blank sheet; the first sheet prints whole.
TEST_F(EpsonPrintRunTest, ACancelBeforeASheetsFirstInkBeginsNoPage)
{
    // 360 dpi: ink from row 75 on the second sheet, in its second band.
    InkBelowPages document(QSizeF(100, 50), {0, 15});
    ASSERT_EQ(run(document, epson, epson.configuration(epson.sheet, epson.sheetSize, 0, 2),
                  [&](MVXPrintOperation &operation) {
                      document.cancelWhileDrawing(1, 1, [&operation] { operation.cancel(); });
                  }),
              Outcome::Cancelled);

    const HtmTrace trace = capturedTrace();
    ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
    EXPECT_EQ(trace.names(),
              (QStringList{"InitJob", "InitPage", "BandOut", "BandOut", "TerminatePage", "DestroyJob"}));
    EXPECT_TRUE(bandRows(trace) == rows(document.renderWhole(0, 5).convertToFormat(QImage::Format_RGBA8888), 0, 128));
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
        EXPECT_EQ(MVXCupsQueues::jobIDs(epson.printer->printingQueueName()), QVariantList());
        // On sheets the completion is the only call at 1.0 (a roll segment's last band also reaches it).
        for (const Progress &p : progress)
            EXPECT_TRUE(c.roll || p.fraction < 1.0) << "no completion";
    }
}


// The page view is wider than the paper (the canvas's insets), and the sheet
// prints between its margins: the plug-in gets each band as wide as the job
// says it prints, on sheets and on roll segments.
TEST_F(EpsonPrintRunTest, BandsAreAsWideAsTheJobSaysItPrints)
{
    for (const bool roll : {false, true}) {
        SCOPED_TRACE(roll ? "roll" : "sheet");
        TwoPages document;
        document.pages = {BandTestPage(QRectF(0, 0, 244, 50), MVXEdgeInsets{0, 72, 0, 72})};
        const QVariantMap configuration = roll ? epson.configuration(epson.roll, epson.rollSize, 0, 1)
                                               : epson.configuration(epson.sheet, epson.sheetSize, 0, 1);
        ASSERT_EQ(run(document, epson, configuration), Outcome::Completed)
            << qPrintable(failure.value_or(platform::Error{}).toString());

        const HtmTrace trace = capturedTrace();
        ASSERT_TRUE(trace.error.isEmpty()) << qPrintable(trace.error);
        const QList<QVariantMap> jobs = trace.named(QStringLiteral("InitJob"));
        ASSERT_EQ(jobs.size(), 1);
        const qint64 printWidth = jobs.first().value("print").toMap().value("printSize").toList().value(0).toLongLong();
        EXPECT_EQ(printWidth, roll ? 500 : 500 - 2 * 42) << "100 pt at 360 dpi, less 3 mm margins on a sheet";
        const QList<QVariantMap> bands = trace.named(QStringLiteral("BandOut"));
        ASSERT_FALSE(bands.isEmpty());
        for (const QVariantMap &band : bands) {
            for (const char *rect : {"band", "clip"}) {
                const QVariantList edges = band.value(QLatin1String(rect)).toList();
                EXPECT_EQ(edges.value(2).toLongLong() - edges.value(0).toLongLong(), printWidth) << rect;
            }
        }
    }
}

// A media profile that cannot be read would print the pictures' device values
// unmanaged: the run fails before any job is made, naming the file.
TEST_F(EpsonPrintRunTest, AMediaProfileThatCannotBeLoadedFailsTheRunNamingIt)
{
    QTemporaryDir folder;
    const QString gone = folder.filePath(QStringLiteral("gone.icc"));
    const QString notOne = folder.filePath(QStringLiteral("notes.icc"));
    QFile notes(notOne);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write(QByteArray(300, 'x'));
    notes.close();
    // Profiles Little CMS opens but makes no print transform into.
    const QString gray = folder.filePath(QStringLiteral("gray.icc"));
    const QString lab = folder.filePath(QStringLiteral("lab.icc"));
    const QString damaged = folder.filePath(QStringLiteral("damaged.icc"));
    ASSERT_TRUE(TestProfiles::writeFile(gray, TestProfiles::gray()));
    ASSERT_TRUE(TestProfiles::writeFile(lab, TestProfiles::lab()));
    ASSERT_TRUE(TestProfiles::writeFile(damaged, TestProfiles::withTagsOutsideTheFile(TestProfiles::printer(), "B2A")));
    for (const QString &profile : {gone, notOne, gray, lab, damaged}) {
        SCOPED_TRACE(qPrintable(profile));
        QVariantMap configuration = epson.configuration(epson.sheet, epson.sheetSize, 0, 1);
        const auto quality = std::make_shared<MVXPrintQualityEpson>(QVariantMap{
            {"name", "photo"},
            {"source-resolution",
             QVariantMap{{"source_resolution_horizontal", 360}, {"source_resolution_vertical", 360}}},
            {"color-profiles", QVariantList{QVariantMap{{"ink-set", "PK"}, {"url", QUrl::fromLocalFile(profile)}}}}});
        configuration.insert(MVXPrintConfiguration::QualityKey,
                             QVariant::fromValue(std::shared_ptr<MVXPrintQuality>(quality)));
        TwoPages document;
        EXPECT_EQ(run(document, epson, configuration), Outcome::Failed);
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->description.contains(QLatin1String("Failed to load ICC profile")))
            << qPrintable(failure->description);
        EXPECT_TRUE(failure->description.contains(profile)) << qPrintable(failure->description);
        EXPECT_EQ(MVXCupsQueues::jobIDs(epson.printer->printingQueueName()), QVariantList());
        EXPECT_TRUE(document.pages[0].drawn.isEmpty());
    }
}
