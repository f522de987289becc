#include "epson/measurement/MVXAccel.h"
#include "epson/measurement/MVXAccelDocument.h"
#include "epson/measurement/MVXAccelManager.h"

#include "AccelStandin.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

class MVXAccelDocumentTest : public ::testing::Test
{
protected:
    // A fatal assertion here keeps the test body from running, so the tests can use the document
    // without checking it again.
    void SetUp() override
    {
        manager = MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), QStringLiteral("/sdk"), QStringLiteral("/app"));
        ASSERT_TRUE(manager);
        accel = MVXAccel::initWithManager(manager);
        ASSERT_TRUE(accel);
        document = accel->createDocument();
        ASSERT_TRUE(document);
    }

    AccelStandin standin;
    std::shared_ptr<MVXAccelManager> manager;
    std::shared_ptr<MVXAccel> accel;
    std::shared_ptr<MVXAccelDocument> document;
};

TEST_F(MVXAccelDocumentTest, theEntryPointsCallTheDocumentsCallablesOnlyForCompleteArguments)
{
    int begins = 0, bands = 0, ends = 0, ticks = 0;
    const ACCEL_CreateChartStruct chart{};
    // Storing the callables happens before CreateChart; the stand-in refuses the empty record.
    document->accelCreateChartBeginCallbackChartCallbackEndCallback(
        chart, [&](const void *) { ++begins; return 0u; }, [&](const void *) { ++bands; return 0u; },
        [&](const void *) { ++ends; return 7u; });

    // The callables ignore their argument, so the address of any int will do as a record; other
    // supplies a context address that belongs to no document.
    int record = 0;
    int other = 0;
    void *self = document.get();
    struct Case
    {
        // Each row after the first spoils exactly one argument, so a refusal can be put down to
        // that argument.
        const char *name;
        void *pointer;
        std::int32_t count;
        const void *record;
        void *context;
        ACCEL_Status expected;
    } cases[] = {
        {"complete", &record, 1, &record, self, 0},
        {"null pointer", nullptr, 1, &record, self, accel::missingArgument},
        {"count 0", &record, 0, &record, self, accel::missingArgument},
        {"null record", &record, 1, nullptr, self, accel::missingArgument},
        {"foreign context", &record, 1, &record, &other, accel::missingArgument},
        {"no context", &record, 1, &record, nullptr, accel::missingArgument},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = begins + bands;
        EXPECT_EQ(MVXAccelDocument::chartStartEntry(c.pointer, c.count, c.record, c.context), c.expected);
        EXPECT_EQ(MVXAccelDocument::chartBandEntry(c.pointer, c.count, c.record, c.context), c.expected);
        // The complete row adds 2, one call from each entry; the five refused rows must leave the
        // sum at that value.
        EXPECT_EQ(begins + bands, before + (c.expected == 0 ? 2 : 0));
    }
    EXPECT_EQ(MVXAccelDocument::chartEndEntry(&record, 1, &record, self), 7u);
    EXPECT_EQ(ends, 1);

    // The status entry: no callable yet, then the callable's answer.
    EXPECT_EQ(MVXAccelDocument::statusEntry(&record, 1, self), accel::missingArgument);
    standin.setFailure("PrintDoc", 0x5); // keeps the stand-in's own status thread out
    document->accelPrintDocument([&] { ++ticks; return 3u; });
    // PrintDoc was told to fail, yet the callable has to be in place afterwards, since the 3 can
    // only come from it.
    EXPECT_EQ(MVXAccelDocument::statusEntry(&record, 1, self), 3u);
    EXPECT_EQ(MVXAccelDocument::statusEntry(&record, 0, self), accel::missingArgument);
    EXPECT_EQ(MVXAccelDocument::statusEntry(&record, 1, &other), accel::missingArgument);
    EXPECT_EQ(ticks, 1);

    // A document that is gone is a foreign context.
    document.reset();
    // self still holds the old address, so the entry has to match the context against living
    // documents before it uses it.
    EXPECT_EQ(MVXAccelDocument::statusEntry(&record, 1, self), accel::missingArgument);
    EXPECT_EQ(ticks, 1);
}

TEST_F(MVXAccelDocumentTest, documentCallsPassTheirArgumentsAndLogFailures)
{
    LogCapture log;
    // "Not finished yet" is no failure.
    EXPECT_EQ(document->accelEndPage(), accel::pageNotFinished);
    EXPECT_EQ(log.count(QStringLiteral("EndPage failed")), 0);

    document->accelSetLabelOffsetForPageOffset(2, 7600);
    EXPECT_TRUE(standin.callLog().contains(QStringLiteral("  page 2 unit 1 offset 7600")));
    EXPECT_EQ(document->accelAllocMeasurementDataChartNumber(1, 0), nullptr); // no page measured yet
    EXPECT_EQ(standin.calls(QStringLiteral("AllocMeasurementData")),
              QStringList{QStringLiteral("AllocMeasurementData 1 0 -1")});
    EXPECT_EQ(log.count(QStringLiteral("AllocMeasurementData (page 1, chart 0) failed")), 1);

    struct Case
    {
        const char *entry;
        std::function<ACCEL_Status()> call;
        const char *logLine;
    } cases[] = {
        {"SetDriverName", [&] { return document->accelSetDriverName(QStringLiteral("Folvio")); },
         "SetDriverName 'Folvio' failed: 0x66"},
        {"SetStatusCallBackIntervalTime", [&] { return document->accelSetStatusCallbackIntervalTime(5000); },
         "SetStatusCallBackIntervalTime (5000 ms) failed: 0x66"},
        {"EndPage", [&] { return document->accelEndPage(); }, "EndPage failed: 0x66"},
        {"DrawLabel", [&] { return document->accelDrawLabel(4); }, "DrawLabel (page 4) failed: 0x66"},
        {"EndLabel", [&] { return document->accelEndLabelForPage(4); }, "EndLabel (page 4) failed: 0x66"},
        {"CancelDoc", [&] { return document->accelCancelDocument(); }, "CancelDoc failed: 0x66"},
        {"StopStatusCallBack", [&] { return document->accelStopStatusCallback(); }, "StopStatusCallBack failed: 0x66"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        standin.setFailure(c.entry, 0x66);
        // A capture for each case, so the count of 1 covers this call alone.
        LogCapture caseLog;
        EXPECT_EQ(c.call(), 0x66u);
        EXPECT_EQ(caseLog.count(QLatin1String(c.logLine)), 1);
    }
}

} // namespace
