#include "epson/measurement/MVXAccel.h"
#include "epson/measurement/MVXAccelManager.h"
#include "printers/manager/MVXPrinter.h"

#include "AccelStandin.h"
#include "LogCapture.h"

#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

namespace {

class MVXAccelTest : public ::testing::Test
{
protected:
    // Does not check the manager or the session: a test that needs one asserts it, and the
    // Initialize test relies on getting null back.
    std::shared_ptr<MVXAccel> session()
    {
        if (!_manager)
            _manager = MVXAccelManager::loadLibrary(AccelStandin::libraryPath(), QStringLiteral("/sdk"),
                                                    QStringLiteral("/app"));
        return MVXAccel::initWithManager(_manager);
    }

    AccelStandin _standin;
    std::shared_ptr<MVXAccelManager> _manager;
};

TEST_F(MVXAccelTest, opensThePrinterWithTheIoTypeAndAddressOfItsDeviceUri)
{
    // The expected line holds the I/O type, the host alone and its length in bytes. The port, path
    // and query are dropped, and so are the brackets of an IPv6 host: "[fe80::1]" becomes
    // "fe80::1", 7 bytes.
    struct Case
    {
        const char *uri;
        const char *open;
    } cases[] = {
        {"usb://EPSON/SC-P9500%20Series?serial=X1234", "Open 1 EPSON (5)"},
        {"socket://192.168.10.20:9100/", "Open 4 192.168.10.20 (13)"},
        {"socket://192.168.10.20", "Open 4 192.168.10.20 (13)"},
        // Only the scheme written exactly "usb" is a USB connection.
        {"USB://EPSON/SC-P9500", "Open 4 EPSON (5)"},
        {"socket://[fe80::1]:9100/", "Open 4 fe80::1 (7)"},
        {"socket://Proofer.local/", "Open 4 Proofer.local (13)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.uri);
        // Starts each row with an empty call record, so the lists below hold exactly one entry;
        // the manager stays the one loaded for the first row.
        AccelStandin standin;
        const auto accel = session();
        ASSERT_TRUE(accel);
        EXPECT_EQ(accel->openPrinterWithModelAndDeviceURI(QStringLiteral("EPSON SC-P9500"), QString::fromUtf8(c.uri)), 0u);
        EXPECT_EQ(standin.calls(QStringLiteral("SetPrinter")), QStringList{QStringLiteral("SetPrinter EPSON SC-P9500 (14)")});
        EXPECT_EQ(standin.calls(QStringLiteral("Open")), QStringList{QString::fromUtf8(c.open)});
    }
}

TEST_F(MVXAccelTest, aPrinterModelTheSdkRefusesIsNotOpened)
{
    _standin.setFailure("SetPrinter", 0x51);
    const auto accel = session();
    LogCapture log;
    EXPECT_EQ(accel->openPrinterWithModelAndDeviceURI(QStringLiteral("EPSON SC-P900 Ü"), QStringLiteral("usb://EPSON/P")),
              0x51u);
    EXPECT_EQ(log.count(QStringLiteral("SetPrinter 'EPSON SC-P900 Ü' failed: 0x51")), 1);
    // The model went as its UTF-8 bytes: 15 characters, 16 bytes.
    EXPECT_EQ(_standin.calls(QStringLiteral("SetPrinter")), QStringList{QStringLiteral("SetPrinter EPSON SC-P900 Ü (16)")});
    // The status of SetPrinter ends the call, so the 0x51 returned above is not replaced by a
    // later answer from Open.
    EXPECT_TRUE(_standin.calls(QStringLiteral("Open")).isEmpty());
}

TEST_F(MVXAccelTest, sessionCallsAnswerTheSdkStatusAndLogFailures)
{
    const auto accel = session();
    ASSERT_TRUE(accel);
    ACCEL_InformationStruct information{};
    EXPECT_EQ(accel->accelGetInformation(information), 0u);
    EXPECT_EQ(information.prooferPresence, 1);

    struct Case
    {
        const char *entry;
        std::function<ACCEL_Status()> call;
        const char *logLine;
    } cases[] = {
        {"Open", [&] { return accel->accelOpenPrinterIoType(QStringLiteral("EPSON"), 1); }, "Open failed: 0x99"},
        {"Close", [&] { return accel->accelClosePrinter(); }, "Close failed: 0x99"},
        {"GetInformation", [&] { return accel->accelGetInformation(information); }, "GetInformation failed: 0x99"},
        {"GetAccelStatus", [&] { ACCEL_AccelStatusStruct s{}; return accel->accelGetStatus(s); },
         "GetAccelStatus failed: 0x99"},
        {"GetAccelDetail", [&] { ACCEL_AccelDetailStruct s{}; return accel->accelGetDetails(s); },
         "GetAccelDetail failed: 0x99"},
        {"GetPrinterStatus", [&] { ACCEL_PrinterStatusStruct s{}; return accel->accelGetPrinterStatus(s); },
         "GetPrinterStatus failed: 0x99"},
        {"CreateDoc", [&] { return accel->createDocument() ? 0u : 0x99u; }, "CreateDoc failed: 0x99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        _standin.setFailure(c.entry, 0x99);
        LogCapture log;
        EXPECT_EQ(c.call(), 0x99u);
        EXPECT_EQ(log.count(QLatin1String(c.logLine)), 1);
        // With the failure cleared the same call must succeed, which shows that the session does
        // not hold on to an earlier error.
        _standin.setFailure(c.entry, 0);
        EXPECT_EQ(c.call(), 0u);
    }
}

TEST_F(MVXAccelTest, detailedErrorLogsTheDetailRecord)
{
    const auto accel = session();
    _standin.setILSError(0x8FFFE);
    LogCapture log;
    accel->detailedError();
    // The record is logged in decimal: 0x8FFFE is 589822.
    EXPECT_EQ(log.count(QStringLiteral("> mStatus 3, mErrorCode 0, mILSErorCode 589822, connection status 1:0")), 1);
}

TEST_F(MVXAccelTest, aSessionIsFinalizedWhenReleasedAndNoneComesWhenInitializeFails)
{
    // The returned pointer is the only reference to the session, so resetting it releases the
    // session at once.
    session().reset();
    EXPECT_EQ(_standin.calls(QStringLiteral("Finalize")), QStringList{QStringLiteral("Finalize 0")});

    _standin.setFailure("Finalize", 0x7);
    LogCapture log;
    session().reset();
    // Releasing a session has no way to return a status, so the log line is the only trace of this
    // failure.
    EXPECT_EQ(log.count(QStringLiteral("Finalize failed: 0x7")), 1);

    _standin.setFailure("Initialize", 1);
    EXPECT_FALSE(session());
    EXPECT_EQ(log.count(QStringLiteral("Initialize failed")), 1);
    // A session that never was is not finalized.
    EXPECT_EQ(_standin.calls(QStringLiteral("Finalize")).size(), 2);
}

TEST_F(MVXAccelTest, theProoferQueryReadsTheInformationRecordOffTheGuiThreadAndClosesThePrinter)
{
    // Called for its side effect of loading _manager; the session itself is gone at the end of the
    // statement.
    ASSERT_TRUE(session());
    const MVXPrinter printer(QStringLiteral("SC-P9500 Series"), QStringLiteral("EPSON"), QStringLiteral("Default"),
                             QStringLiteral("Proofing"), QStringLiteral("usb://EPSON/SC-P9500?serial=1"), 0);
    // Runs the query on a pool thread and blocks for its result, so the printer captured by
    // reference outlives the task.
    const auto query = [&](const std::shared_ptr<MVXAccelManager> &manager) {
        return QtConcurrent::run([&printer, manager] { return MVXAccel::prooferInformationWithManager(printer, manager); })
            .result();
    };
    const std::optional<QByteArray> record = query(_manager);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->size(), 520);
    EXPECT_EQ(record->at(4), 1);
    EXPECT_EQ(_standin.calls(QStringLiteral("Open")), QStringList{QStringLiteral("Open 1 EPSON (5)")});
    EXPECT_EQ(_standin.calls(QStringLiteral("Close")).size(), 1);

    // A printer that does not open is not closed; a missing SDK answers nothing.
    _standin.setFailure("Open", 0x3);
    EXPECT_FALSE(query(_manager));
    EXPECT_EQ(_standin.calls(QStringLiteral("Close")).size(), 1);
    EXPECT_FALSE(query(nullptr));

    // On the GUI thread the blocking query is refused.
    _standin.setFailure("Open", 0);
    LogCapture log;
    // Open works again and the manager is valid, so the thread is the only reason left to refuse.
    EXPECT_FALSE(MVXAccel::prooferInformationWithManager(printer, _manager));
    EXPECT_EQ(log.count(QStringLiteral("never ask it on the GUI thread")), 1);
}

} // namespace
