#include "printing/operation/MVXPrintOperation.h"

#include "printers/cups/MVXCupsQueues.h"
#include "printers/manager/MVXPrinter.h"
#include "printing/operation/MVXPrintConfiguration.h"
#include "printing/operation/MVXPrintDataSource.h"

#include "BandTestPage.h"
#include "CapturedPages.h"
#include "InkBelowPages.h"
#include "LogCapture.h"
#include "PwgRasterEncoder.h"
#include "RunOffGuiThread.h"
#include "TestCupsServer.h"


#include <QDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Outcome = MVXPrintOperation::Outcome;

// A document of two 100 x 50 pt test pages.
class TwoPages : public MVXPrintDataSource
{
public:
    MVXViewIteratorProtocol *viewForPageAtIndex(qsizetype index) override
    {
        return index >= 0 && index < pages.size() ? &pages[index] : nullptr;
    }
    QList<double> cuttingPositions(qsizetype) const override { return cuts; }
    QList<BandTestPage> pages{BandTestPage(QRectF(0, 0, 100, 50)), BandTestPage(QRectF(0, 0, 100, 50))};
    QList<double> cuts;
};

struct Progress
{
    quint64 finished;
    quint64 count;
    double fraction;
};

// Runs the operation on a thread of its own, as the document window does,
// while this (GUI) thread serves its band drawing; then delivers what was
// posted to the GUI thread.
Outcome runOnThread(MVXPrintOperation &operation)
{
    Outcome outcome = Outcome::Failed;
    runOffGuiThread([&] { outcome = operation.run(); });
    return outcome;
}

class MVXPrintOperationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
        ASSERT_TRUE(MVXCupsQueues::addPrintingQueue(*_printer));
    }
    void TearDown() override { MVXCupsQueues::removePrintingQueue(*_printer); }

    QVariantMap configuration(int first, int count) const
    {
        return {{MVXPrintConfiguration::PrinterKey, QVariant::fromValue(_printer)},
                {MVXPrintConfiguration::PageRangeKey, QVariant::fromValue(MVXPageRange{first, count})},
                {MVXPrintConfiguration::DocumentKey, QStringLiteral("Test document")},
                {MVXPrintConfiguration::CopiesKey, QVariant::fromValue(qint16(1))}};
    }
    // Uses `encoder` for every path.
    static void useEncoder(MVXPrintOperation &operation, std::shared_ptr<PwgRasterEncoder> encoder)
    {
        operation.setEncoderFactory([encoder](MVXPrintOperation::Path, const MVXPrinter &)
                                        -> platform::Result<std::shared_ptr<MVXPrintEncoder>> {
            return std::shared_ptr<MVXPrintEncoder>(encoder);
        });
    }
    QString queue() const { return _printer->printingQueueName(); }

    std::shared_ptr<MVXPrinter> _printer = std::make_shared<MVXPrinter>(TestCupsServer::uniqueUsbPrinter(
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name())));
};

// End to end: the capture decodes to pages of extent x dpi / 72 whose pixels
// equal a one-shot render of each page.
TEST_F(MVXPrintOperationTest, PagesArriveInCupsAsRenderedInOnePiece)
{
    for (double dpi : {360.0, 720.0}) {
        SCOPED_TRACE(dpi);
        TwoPages document;
        MVXPrintOperation operation(document, configuration(0, 2));
        useEncoder(operation, std::make_shared<PwgRasterEncoder>(dpi));
        QList<Progress> progress;
        operation.setProgressBlock([&](quint64 f, quint64 c, double x) { progress.append({f, c, x}); });

        ASSERT_EQ(runOnThread(operation), Outcome::Completed)
            << qPrintable(operation.failure().value_or(platform::Error{}).toString());
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.last().finished, 2u);
        EXPECT_EQ(progress.last().fraction, 1.0);
        EXPECT_EQ(progress.first().fraction, 0.0);

        const QList<QImage> pages = capturedPwgPages(queue());
        ASSERT_EQ(pages.size(), 2);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            SCOPED_TRACE(i);
            const double scale = dpi / 72.0;
            const QImage expected =
                document.pages[i].renderWhole(scale, scale, 0, 50).convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(pages[i].size(), QSize(int(std::ceil(100 * scale)), int(std::ceil(50 * scale))));
            EXPECT_TRUE(pages[i] == expected);
        }
    }
}

// A cut splits each page into segments printed as pieces of their own; put
// together they are still the one-shot render.
TEST_F(MVXPrintOperationTest, CutPagesArriveAsSegments)
{
    TwoPages document;
    document.cuts = {20};
    MVXPrintOperation operation(document, configuration(1, 1));
    useEncoder(operation, std::make_shared<PwgRasterEncoder>(360));
    ASSERT_EQ(runOnThread(operation), Outcome::Completed);
    const QList<QImage> pieces = capturedPwgPages(queue());
    ASSERT_EQ(pieces.size(), 2);
    EXPECT_EQ(pieces[0].size(), QSize(500, 100));
    EXPECT_EQ(pieces[1].size(), QSize(500, 150));
    const QImage expected = document.pages[1].renderWhole(5, 5, 0, 50).convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(pieces[0] == expected.copy(0, 0, 500, 100));
    EXPECT_TRUE(pieces[1] == expected.copy(0, 100, 500, 150));
    EXPECT_TRUE(document.pages[0].drawn.isEmpty());
}

// A run without pages is no print: it fails before a job reaches the queue.
TEST_F(MVXPrintOperationTest, AnEmptyRangeIsRefusedBeforeAnyJob)
{
    TwoPages document;
    MVXPrintOperation operation(document, configuration(0, 0));
    useEncoder(operation, std::make_shared<PwgRasterEncoder>(72));
    QList<Progress> progress;
    operation.setProgressBlock([&](quint64 f, quint64 c, double x) { progress.append({f, c, x}); });
    LogCapture log;
    EXPECT_EQ(runOnThread(operation), Outcome::Failed);
    EXPECT_TRUE(operation.failure().value_or(platform::Error{}).description.startsWith(QStringLiteral("configuration:")));
    EXPECT_TRUE(progress.isEmpty());
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
}

TEST_F(MVXPrintOperationTest, CancelMidPageEndsTheRunWithoutCompletion)
{
    TwoPages document;
    MVXPrintOperation operation(document, configuration(0, 2));
    auto encoder = std::make_shared<PwgRasterEncoder>(720);
    encoder->afterBand = [&] { operation.cancel(); };
    useEncoder(operation, encoder);
    QList<Progress> progress;
    operation.setProgressBlock([&](quint64 f, quint64 c, double x) { progress.append({f, c, x}); });
    EXPECT_EQ(runOnThread(operation), Outcome::Cancelled);
    EXPECT_TRUE(operation.isCancelled());
    for (const Progress &p : progress)
        EXPECT_LT(p.fraction, 1.0);
    EXPECT_TRUE(document.pages[1].drawn.isEmpty());
}

// An exception inside a language ends the run as failed, and the CUPS job is
// cancelled rather than left open to block the queue.
TEST_F(MVXPrintOperationTest, ExceptionFailsTheRunAndCancelsTheJob)
{
    TwoPages document;
    MVXPrintOperation operation(document, configuration(0, 2));
    auto encoder = std::make_shared<PwgRasterEncoder>(360);
    encoder->afterBand = [] { throw std::runtime_error("encoder broke"); };
    useEncoder(operation, encoder);
    QList<Progress> progress;
    operation.setProgressBlock([&](quint64 f, quint64 c, double x) { progress.append({f, c, x}); });
    LogCapture log;
    EXPECT_EQ(runOnThread(operation), Outcome::Failed);
    ASSERT_TRUE(operation.failure().has_value());
    EXPECT_TRUE(operation.failure()->description.contains(QStringLiteral("encoder broke")));
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
    for (const Progress &p : progress)
        EXPECT_LT(p.fraction, 1.0);
    EXPECT_EQ(document.pages[0].restored, 1);
}

// Until the printer languages exist, every path refuses with a clear error
// before any CUPS job is made.
TEST_F(MVXPrintOperationTest, PathsWithoutEncoderRefuseBeforeAnyJob)
{
    const struct
    {
        const char *vendor;
        const char *model;
        const char *modelName;
        MVXPrintOperation::Path path;
        const char *text;
    } cases[] = {
        {"EPSON", "SC-P800", "SC-P800", MVXPrintOperation::Path::Epson, "Epson halftone"},
        {"canon", "PRO-100 series", "PRO-100 series", MVXPrintOperation::Path::CanonCPCA, "Canon CPCA"},
        {"Canon", "PRO-1000 series", "x", MVXPrintOperation::Path::CanonIVEC, "Canon IVEC"},
        {"Canon", "other", "PRO-500 series", MVXPrintOperation::Path::CanonIVEC, "Canon IVEC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        MVXPrinter printer(QString::fromLatin1(c.model), QString::fromLatin1(c.vendor), {}, {}, {}, 0);
        EXPECT_EQ(MVXPrintOperation::route(printer, QString::fromLatin1(c.modelName)), c.path);
    }
    TwoPages document;
    MVXPrintOperation operation(document, configuration(0, 1));
    LogCapture log;
    EXPECT_EQ(operation.run(), Outcome::Failed);
    ASSERT_TRUE(operation.failure().has_value());
    EXPECT_TRUE(operation.failure()->description.contains(QStringLiteral("Epson halftone")));
    EXPECT_EQ(MVXCupsQueues::jobIDs(queue()), QVariantList());
    EXPECT_TRUE(document.pages[0].drawn.isEmpty());
}

TEST_F(MVXPrintOperationTest, MissingQueueFailsAtJobStart)
{
    TwoPages document;
    QVariantMap info = configuration(0, 1);
    auto elsewhere = std::make_shared<MVXPrinter>(TestCupsServer::uniqueUsbPrinter(QStringLiteral("no-queue")));
    info.insert(MVXPrintConfiguration::PrinterKey, QVariant::fromValue(elsewhere));
    MVXPrintOperation operation(document, info);
    useEncoder(operation, std::make_shared<PwgRasterEncoder>(72));
    LogCapture log;
    EXPECT_EQ(runOnThread(operation), Outcome::Failed);
    EXPECT_TRUE(operation.failure()->description.startsWith(QStringLiteral("startJob: ")));
    EXPECT_FALSE(operation.failure()->description.contains(QStringLiteral("startJob: startJob")))
        << "the step is named once: " << qPrintable(operation.failure()->description);
    EXPECT_EQ(operation.failure()->domain, QStringLiteral("folvio.cups.ipp"));
}

// A run cancelled before its first band has rendered nothing: its job would
// hold no page (a printer language's start and end alone), so it is
// cancelled at the server rather than printed.
TEST_F(MVXPrintOperationTest, ACancelBeforeTheFirstBandCancelsTheJob)
{
    TwoPages document;
    MVXPrintOperation operation(document, configuration(0, 2));
    useEncoder(operation, std::make_shared<PwgRasterEncoder>(72));
    operation.cancel();
    EXPECT_EQ(runOnThread(operation), Outcome::Cancelled);
    EXPECT_TRUE(document.pages[0].drawn.isEmpty());
    ASSERT_TRUE(TestCupsServer::waitUntil([&] { return MVXCupsQueues::jobIDs(queue()) == QVariantList(); }));
    const QDir captures(TestCupsServer::captureFolder(), queue() + QStringLiteral("-*.prn"));
    EXPECT_TRUE(captures.entryList(QDir::Files).isEmpty()) << "nothing reached the printer";
}

// A page begins in the printer language with its first band of ink: a
// cancel before that leaves no page of it in the job, not a blank sheet.
// Pages of 100 x 50 pt at 360 dpi: 64-row bands, ink from 20 pt (row 100,
// band 1) down where a page has ink.
TEST_F(MVXPrintOperationTest, ACancelledPageWithoutInkIsNotPrinted)
{
    constexpr double kNoInk = 1000;
    const struct
    {
        const char *name;
        QList<double> inkTops;
        qsizetype cancelPage; // -1: no cancel
        int cancelBand;
        Outcome outcome;
        int pages; // -1: nothing reaches the printer
    } cases[] = {
        {"in the white top of the first page", {20, 0}, 0, 1, Outcome::Cancelled, -1},
        {"in the white top of the second page", {0, 20}, 1, 1, Outcome::Cancelled, 1},
        {"after ink of the second page", {0, 20}, 1, 2, Outcome::Cancelled, 2},
        {"never: a page without ink prints blank", {0, kNoInk}, -1, 0, Outcome::Completed, 2},
    };
    constexpr double kScale = 360.0 / 72.0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        InkBelowPages document(QSizeF(100, 50), c.inkTops);
        MVXPrintOperation operation(document, configuration(0, 2));
        useEncoder(operation, std::make_shared<PwgRasterEncoder>(360));
        if (c.cancelPage >= 0)
            document.cancelWhileDrawing(c.cancelPage, c.cancelBand, [&] { operation.cancel(); });
        ASSERT_EQ(runOnThread(operation), c.outcome)
            << qPrintable(operation.failure().value_or(platform::Error{}).toString());
        if (c.pages < 0) {
            ASSERT_TRUE(TestCupsServer::waitUntil([&] { return MVXCupsQueues::jobIDs(queue()) == QVariantList(); }));
            const QDir captures(TestCupsServer::captureFolder(), queue() + QStringLiteral("-*.prn"));
            EXPECT_TRUE(captures.entryList(QDir::Files).isEmpty()) << "nothing reached the printer";
            continue;
        }
        const QList<QImage> pages = capturedPwgPages(queue());
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_TRUE(pages.first() == document.renderWhole(0, kScale));
        if (c.outcome == Outcome::Completed)
            EXPECT_TRUE(pages.last() == document.renderWhole(1, kScale));
    }
}

} // namespace
