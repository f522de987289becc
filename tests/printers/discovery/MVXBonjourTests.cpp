/*
 * Follows a network printer from the service browser to the printer manager. MVXBonjour turns the
 * browser's signals into a list of resolved services, MVXCupsPrinterServices turns those into
 * dictionaries, and MVXManagePrinting hands them on. In the tests with a FakeServiceBrowser the
 * signals are emitted by hand, and the results are checked straight after each emit. One test uses
 * the Avahi browser with no bus to reach, and the last one also needs the private CUPS server for
 * its USB devices.
 */
#include "printers/discovery/MVXBonjour.h"

#include "printers/cups/MVXCupsPrinterServices.h"
#include "printers/discovery/MVXAvahiServiceBrowser.h"
#include "printers/discovery/MVXServiceBrowser.h"
#include "printers/manager/MVXManagePrinting.h"

#include "platform/UserDefaults.h"

#include "FakeServiceBrowser.h"
#include "LogCapture.h"
#include "ProcessEventsUntil.h"
#include "SupportFolderFixture.h"
#include "TestCupsServer.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Family = MVXResolvedService::Family;

// The TXT entries are a list of pairs and not a map, so a test can hand over names and values that
// are not valid text, in a chosen order.
MVXResolvedService service(const QString &name, QList<MVXResolvedService::Address> addresses,
                           QList<QPair<QByteArray, QByteArray>> txt = {})
{
    return MVXResolvedService{name, std::move(addresses), std::move(txt)};
}

TEST(MVXBonjourTest, ResolvedServiceBecomesPrinterDictionary)
{
    // Shared by three rows. In the row with the unreadable bytes it is the entry that has to
    // survive while its neighbours are dropped.
    const QPair<QByteArray, QByteArray> model{"usb_MDL", "SC-P800 Series"};
    // An IPv6 address goes into brackets, since its own colons would otherwise run into the port.
    // In the UTF-8 row one entry has a bad value and the other a bad key, and either is enough to
    // drop it. The last row shows that the address keys are reserved whatever their case: "IPv6"
    // is left out although no resolved IPv6 address exists for it to replace.
    const struct
    {
        const char *name;
        MVXResolvedService service;
        QVariantMap expected;
    } cases[] = {
        {"v4 and v6",
         service(QStringLiteral("a"), {{Family::IPv4, QStringLiteral("192.168.1.20"), 515},
                                       {Family::IPv6, QStringLiteral("fe80::1"), 515}},
                 {model, {"ty", "EPSON SC-P800"}}),
         {{QStringLiteral("ipv4"), QStringLiteral("192.168.1.20:515")},
          {QStringLiteral("ipv6"), QStringLiteral("[fe80::1]:515")},
          {QStringLiteral("usb_MDL"), QStringLiteral("SC-P800 Series")},
          {QStringLiteral("ty"), QStringLiteral("EPSON SC-P800")}}},
        {"two v4, the later wins",
         service(QStringLiteral("b"), {{Family::IPv4, QStringLiteral("10.0.0.1"), 9100},
                                       {Family::IPv4, QStringLiteral("10.0.0.2"), 9100}}),
         {{QStringLiteral("ipv4"), QStringLiteral("10.0.0.2:9100")}}},
        {"no address", service(QStringLiteral("c"), {}, {model}),
         {{QStringLiteral("usb_MDL"), QStringLiteral("SC-P800 Series")}}},
        {"TXT that is not UTF-8 is left out",
         service(QStringLiteral("d"), {}, {model, {"product", "\xff\xfe"}, {"\xc3", "x"}}),
         {{QStringLiteral("usb_MDL"), QStringLiteral("SC-P800 Series")}}},
        {"TXT addresses never replace the resolved ones",
         service(QStringLiteral("e"), {{Family::IPv4, QStringLiteral("192.168.1.20"), 515}},
                 {{"ipv4", "203.0.113.9:9100"}, {"IPv6", "[2001:db8::1]:9100"}}),
         {{QStringLiteral("ipv4"), QStringLiteral("192.168.1.20:515")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXBonjour::dictionaryForResolvedService(c.service), c.expected);
    }
}

TEST(MVXBonjourTest, ServicesFollowTheBrowser)
{
    auto owned = std::make_unique<FakeServiceBrowser>();
    // Ownership moves to the MVXBonjour object on the next line, so this pointer is good only
    // while that object lives.
    FakeServiceBrowser *browser = owned.get();
    MVXBonjour bonjour(std::move(owned));
    QSignalSpy changes(&bonjour, &MVXBonjour::servicesChanged);
    // The search is started by the constructor, without a further call.
    EXPECT_EQ(browser->startedType, QStringLiteral("_printer._tcp"));

    emit browser->searchStarted();
    for (const char *name : {"one", "two", "gone early"})
        emit browser->serviceFound(QString::fromLatin1(name));
    // Resolved in the opposite order to the one they were found in, so the list below shows that
    // services stand in order of resolution.
    emit browser->serviceResolved(service(QStringLiteral("two"), {{Family::IPv4, QStringLiteral("10.0.0.2"), 1}}));
    emit browser->serviceResolved(service(QStringLiteral("one"), {{Family::IPv4, QStringLiteral("10.0.0.1"), 1}}));
    // Removed before its resolution came in: never listed.
    emit browser->serviceRemoved(QStringLiteral("gone early"), false);
    emit browser->serviceResolved(service(QStringLiteral("gone early"), {}));
    // A failure for a name that was not announced has to leave the list as it is.
    emit browser->resolveFailed(QStringLiteral("three"), -72007);

    QStringList names;
    for (const MVXResolvedService &s : bonjour.services())
        names.append(s.name);
    EXPECT_EQ(names, (QStringList{QStringLiteral("two"), QStringLiteral("one")}));

    // Several removals announce one change, after the last.
    const qsizetype before = changes.size();
    // The flag says that more removals follow, which holds the announcement back until the one
    // that carries false.
    emit browser->serviceRemoved(QStringLiteral("two"), true);
    EXPECT_EQ(changes.size(), before);
    emit browser->serviceRemoved(QStringLiteral("one"), false);
    EXPECT_EQ(changes.size(), before + 1);
    EXPECT_TRUE(bonjour.services().isEmpty());
}

TEST(MVXBonjourTest, PrinterServicesTurnResolvedServicesIntoDictionaries)
{
    FakeServiceBrowser *browser = nullptr;
    // The services take a function that makes the browser. The pointer is filled in when that
    // function runs, so it stays null until browsing starts.
    MVXCupsPrinterServices services([&] {
        auto made = std::make_unique<FakeServiceBrowser>();
        browser = made.get();
        return made;
    });
    QSignalSpy changes(&services, &MVXCupsPrinterServices::discoveredPrintersChanged);
    services.startBonjourBrowsing();
    // Starting twice is allowed: one resolved printer must still be announced once.
    services.startBonjourBrowsing();
    ASSERT_NE(browser, nullptr);

    emit browser->serviceFound(QStringLiteral("p"));
    emit browser->serviceResolved(service(QStringLiteral("p"), {{Family::IPv4, QStringLiteral("10.1.2.3"), 515}},
                                          {{"ty", "Printer"}}));
    // Finding and resolving a printer together make one change.
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(services.discoveredPrinters(),
              (QList<QVariantMap>{{{QStringLiteral("ipv4"), QStringLiteral("10.1.2.3:515")},
                                   {QStringLiteral("ty"), QStringLiteral("Printer")}}}));
}

// Without the Avahi daemon (here: no system bus to reach it on) the search
// logs one line saying so, once its report has come back to this thread.
TEST(MVXBonjourTest, WithoutTheAvahiDaemonOneLineSaysSo)
{
    // Kept for the end of the test, where isNull() tells a variable that was not set from one to
    // be put back.
    const QByteArray bus = qgetenv("DBUS_SYSTEM_BUS_ADDRESS");
    QTemporaryDir folder;
    // The path lies in a new, empty folder, so nothing can answer there. It has to be set before
    // the browser is made.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + folder.filePath("no-bus").toUtf8());
    const QString line =
        QStringLiteral("Printers on the network are not searched: the Avahi daemon (avahi-daemon) is not running");
    LogCapture log;
    {
        // The inner scope ends the browser before the environment is restored. Events have to be
        // processed meanwhile, because the report reaches this thread through its event loop.
        MVXBonjour bonjour(std::make_unique<MVXAvahiServiceBrowser>());
        processEventsUntil([&] { return log.count(line) > 0; });
    }
    if (bus.isNull())
        qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    else
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus);
    EXPECT_EQ(log.count(line), 1);
    // The plain line replaces the message with the raw error code and does not come in addition to
    // it.
    EXPECT_EQ(log.count("Error code"), 0);
}

// The printer manager over the product's services: the private server's USB
// devices from the scan at start-up, and each network printer the browser
// resolves, as the add-printer panel reads them.
TEST(MVXBonjourTest, ThePrinterManagerHasWhatTheServicesFind)
{
    ASSERT_FALSE(TestCupsServer::socketPath().isEmpty()) << "run through ctest: needs the private cupsd";
    SupportFolderFixture folders;
    FakeServiceBrowser *browser = nullptr;
    MVXCupsPrinterServices services([&] {
        auto made = std::make_unique<FakeServiceBrowser>();
        browser = made.get();
        return made;
    });
    // Settings held in memory keep stored printers out of the manager.
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    MVXManagePrinting manager(services, defaults);
    // The test calls neither the browsing nor the scan; constructing the manager has started both.
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->startedType, QStringLiteral("_printer._tcp"));
    QStringList usbModels;
    for (const QVariantMap &printer : manager.usbPrinters())
        usbModels << printer.value(QStringLiteral("usb_MDL")).toString();
    // Sorted because the order in which the server lists its devices is not part of the check.
    usbModels.sort();
    EXPECT_EQ(usbModels, (QStringList{QStringLiteral("SC-P800 Series"), QStringLiteral("Test Printer")}));

    // Made after the manager, so changes announced during its construction are not counted.
    QSignalSpy changes(&manager, &MVXManagePrinting::discoveredPrintersChanged);
    emit browser->serviceFound(QStringLiteral("p"));
    emit browser->serviceResolved(service(QStringLiteral("p"), {{Family::IPv4, QStringLiteral("10.1.2.3"), 515}}));
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(manager.discoveredPrinters(),
              (QList<QVariantMap>{{{QStringLiteral("ipv4"), QStringLiteral("10.1.2.3:515")}}}));
}

} // namespace
