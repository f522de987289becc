/*
 * Checks how USB printers reported by CUPS become printer dictionaries. The first test parses
 * device ID strings alone and needs no server. The second scans the private server through
 * MVXCupsPrinterServices and stops at once if none is set, and the third points the listing at a
 * socket path where no server listens.
 */
#include "printers/discovery/MVXUsbPrinters.h"

#include "printers/cups/MVXCupsPrinterServices.h"

#include "LogCapture.h"
#include "TestCupsServer.h"

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(MVXUsbPrintersTest, DeviceIdBecomesPrinterDictionary)
{
    // The device URI is stored under "ipv4", the key that holds the address of a network printer,
    // and it is there even when the device ID is empty.
    const QString uri = QStringLiteral("usb://EPSON/SC-P800%20Series?serial=X42");
    // Entries are split at semicolons and then at the colon. SN and CLS come out as usb_SERN and
    // usb_CLASS, so SN:1 followed by SN:2 leaves "2" under usb_SERN.
    const struct
    {
        const char *deviceId;
        QVariantMap expected;
    } cases[] = {
        {"MFG:EPSON;MDL:SC-P800 Series;CMD:ESCPL2,BDC;",
         {{QStringLiteral("ipv4"), uri},
          {QStringLiteral("usb_MFG"), QStringLiteral("EPSON")},
          {QStringLiteral("usb_MDL"), QStringLiteral("SC-P800 Series")},
          {QStringLiteral("usb_CMD"), QStringLiteral("ESCPL2,BDC")}}},
        // Two colons: dropped. No trimming; a later key wins.
        {"DES:a:b;MFG:Canon; CLS:PRINTER;SN:1;SN:2;CLS:X",
         {{QStringLiteral("ipv4"), uri},
          {QStringLiteral("usb_MFG"), QStringLiteral("Canon")},
          {QStringLiteral("usb_SERN"), QStringLiteral("2")},
          {QStringLiteral("usb_CLASS"), QStringLiteral("X")}}},
        {"", {{QStringLiteral("ipv4"), uri}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deviceId);
        EXPECT_EQ(MVXUsbPrinters::usbPrinterDictionary(uri, QString::fromLatin1(c.deviceId)), c.expected);
    }
}

TEST(MVXUsbPrintersTest, ScanListsTheServersUsbDevices)
{
    ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
    MVXCupsPrinterServices services;
    services.scanUSBPrinters();
    const QList<QVariantMap> printers = services.usbPrinters();
    ASSERT_EQ(printers.size(), 2);
    // The position in the list is left open; the whole dictionary has to match, its decoded model
    // name included.
    EXPECT_TRUE(printers.contains(
        QVariantMap{{QStringLiteral("ipv4"), QStringLiteral("usb://Folvio/Test%20Printer?serial=T42")},
                    {QStringLiteral("usb_MFG"), QStringLiteral("Folvio")},
                    {QStringLiteral("usb_MDL"), QStringLiteral("Test Printer")},
                    {QStringLiteral("usb_CLASS"), QStringLiteral("PRINTER")},
                    {QStringLiteral("usb_CMD"), QStringLiteral("RAW,PWG")},
                    {QStringLiteral("usb_SERN"), QStringLiteral("T42")}}));
}

// Without a CUPS server the log says so in one line, naming where it was
// looked for, instead of the error of the socket call.
TEST(MVXUsbPrintersTest, FailedListingGivesNoPrinters)
{
    const QString missing = TestCupsServer::captureFolder() + QStringLiteral("/no-server.sock");
    LogCapture log;
    // Starts with one empty entry, so a result that was not assigned would fail the check for an
    // empty list.
    QList<QVariantMap> printers{{}};
    // cupsSetServer() applies to the calling thread, so a thread of its own keeps the false path
    // away from the other tests. join() ends it before the results are read.
    std::thread([&] {
        cupsSetServer(qPrintable(missing));
        printers = MVXUsbPrinters::findUSBPrinters();
    }).join();
    EXPECT_TRUE(printers.isEmpty());
    EXPECT_EQ(log.count("USB printers are not listed: no CUPS scheduler (cupsd) answers at " + missing), 1);
    EXPECT_EQ(log.count("Bad file descriptor"), 0);
}

} // namespace
