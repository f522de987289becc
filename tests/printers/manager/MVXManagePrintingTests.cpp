/*
 * Drives the printing manager against a recorder in place of CUPS and discovery, with settings
 * kept in memory and a support folder holding written definition files. Saved printers, settings
 * and definition files have to be in place before a manager is made, because its constructor reads
 * the settings and starts reading the definitions. A saved printer waits in the unavailable list
 * until its model is known, then moves to the configured list and is given a queue. Tests spin the
 * event loop until that has happened, then compare the manager's lists, the ordered record of
 * service calls and the archive written back to the settings.
 */
#include "printers/manager/MVXManagePrinting.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/manager/MVXManagedPaperSourceDirectory.h"
#include "printers/manager/MVXPrinterServices.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/papersources/MVXPaperSource.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include "FixedPrinterModel.h"
#include "LogCapture.h"
#include "PrinterDefinitionFixtures.h"
#include "SupportFolderFixture.h"

#include <QCborArray>
#include <QCborValue>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Records what the manager asks of CUPS and discovery, in order.
class RecordingServices final : public MVXPrinterServices
{
public:
    // The call is recorded before the refusal is decided, so a refused queue still leaves an "add"
    // entry. Tests use this to tell a queue the server turned down from one the manager never
    // asked for.
    platform::Result<void> addPrintingQueue(const MVXPrinter &printer) override
    {
        calls.append(QStringLiteral("add ") + printer.printingQueueName());
        if (refusedQueue == printer.printingQueueName())
            return platform::Error{QStringLiteral("folvio.cups.ipp"), 1025, QStringLiteral("Forbidden")};
        return {};
    }
    // Removal is recorded and reported as successful, so no test here covers a queue that CUPS
    // fails to delete.
    bool removePrintingQueue(const MVXPrinter &printer) override
    {
        calls.append(QStringLiteral("remove ") + printer.printingQueueName());
        return true;
    }
    void startBonjourBrowsing() override { calls.append(QStringLiteral("browse")); }
    // A scan copies what is attached into what was found. Changing attachedUsb alone therefore
    // alters nothing the manager can see until the next scan.
    void scanUSBPrinters() override
    {
        calls.append(QStringLiteral("usb"));
        scannedUsb = attachedUsb;
    }
    QList<QVariantMap> discoveredPrinters() const override
    {
        // Counting inside a const getter is why the counter is mutable. The count shows whether a
        // manager reacted to a signal even when the list it read is unchanged.
        ++discoveredAsked;
        return resolved;
    }
    QList<QVariantMap> usbPrinters() const override { return scannedUsb; }
    // Browsing resolved `printers`.
    void resolve(const QList<QVariantMap> &printers)
    {
        // The list is stored before the signal goes out, because the manager reads it while
        // handling the signal. In the other order it would pick up the previous list.
        resolved = printers;
        discoveredPrintersDidChange();
    }

    // Adds, removals, browsing and USB scans share one list, so a comparison checks their order as
    // well as their number. Tests clear it to look only at the steps that follow.
    QStringList calls;
    // The queue the server refuses to make.
    QString refusedQueue;
    QList<QVariantMap> resolved;
    // How often a manager read the resolved printers.
    mutable int discoveredAsked = 0;
    // What a scan finds, and what the last scan found.
    QList<QVariantMap> attachedUsb;
    QList<QVariantMap> scannedUsb;
};

MVXPrinter printer(const char *model, const char *address, int inkType = 0, const char *vendor = "EPSON")
{
    return MVXPrinter(QString::fromUtf8(model), QString::fromUtf8(vendor), QStringLiteral("Photo Black"),
                      QString::fromUtf8(model), QString::fromUtf8(address), inkType);
}

// Packs the printers as the manager stores them: one CBOR array with an encoded record per
// printer, in list order. archivedModels() reads the same shape back.
QByteArray archive(std::initializer_list<MVXPrinter> printers)
{
    QCborArray records;
    for (const MVXPrinter &p : printers)
        records.append(p.encode());
    return QCborValue(records).toCbor();
}

// GoogleTest builds a new fixture for each test, so recorded calls and settings do not carry over.
// A manager made in a test body is destroyed before these members, which keeps the services and
// settings alive for as long as it uses them.
class MVXManagePrintingTest : public ::testing::Test
{
protected:
    // The definitions are written here because making a manager starts the read at once. A failed
    // ASSERT in SetUp also keeps the test body from running on an unusable folder.
    void SetUp() override
    {
        ASSERT_TRUE(folders.isValid());
        PrinterDefinitionFixtures::writeAll(folders.userFolder());
    }

    // A manager with its definitions read.
    std::unique_ptr<MVXManagePrinting> start(MVXManagePrinting::CanonModels canon = {})
    {
        auto manager = std::make_unique<MVXManagePrinting>(services, defaults, std::move(canon));
        waitForDefinitions(*manager);
        return manager;
    }
    static void waitForDefinitions(const MVXManagePrinting &manager)
    {
        // qWaitFor runs the event loop while it waits, which lets the GUI thread hear that the
        // read has ended; a plain sleep would block that message. It returns as soon as the
        // condition holds, so the 60000 ms is only a ceiling. A timeout is recorded as a failure,
        // but the test carries on.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !manager.isLoadingPrinterDefinitions(); }, 60000));
    }

    // Reads the models from the stored archive instead of the manager's lists, so it shows what a
    // later start would find and in which order. A missing or undecodable archive gives an empty
    // list.
    QStringList archivedModels() const
    {
        QStringList models;
        for (const QCborValue &record : QCborValue::fromCbor(defaults.value(MVXManagePrinting::ConfiguredPrintersKey)
                                                                 .toByteArray())
                                            .toArray())
            models.append(record.toMap().value(QStringLiteral("printerModel")).toString());
        return models;
    }

    // The fixtures hold a broken definition on purpose.
    LogCapture expectedWarnings;
    SupportFolderFixture folders;
    RecordingServices services;
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
};

} // namespace

// The definitions are read off the GUI thread: the manager is there at once,
// its models and the queues of the saved printers come once the GUI thread
// hears the read has ended.
TEST_F(MVXManagePrintingTest, StartsUpInOrder)
{
    // Saved before the manager exists, since the archive is read in the constructor: both printers
    // are already listed straight after it, although still as unavailable.
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey,
                      archive({printer("SC-P800 Series", "192.0.2.10"), printer("SC-PX3V", "192.0.2.11")}));
    MVXManagePrinting manager(services, defaults);
    EXPECT_TRUE(manager.isLoadingPrinterDefinitions());
    EXPECT_TRUE(manager.printerModels().isEmpty());
    EXPECT_TRUE(manager.configuredPrinters().isEmpty());
    EXPECT_EQ(manager.unavailablePrinters().size(), 2);
    EXPECT_EQ(services.calls, (QStringList{"browse", "usb"}));
    // The constructor stores this key itself. Its presence is what tells a later start from a
    // first one, as the region test relies on.
    EXPECT_TRUE(defaults.hasStoredValue(MVXManagePrinting::LastStartedBuildKey));

    int modelChanges = 0;
    QObject::connect(&manager, &MVXManagePrinting::printerModelsChanged, [&] { ++modelChanges; });
    // A second read supersedes the first: one change is told.
    manager.loadPrinterDefinitions();
    waitForDefinitions(manager);
    EXPECT_EQ(modelChanges, 1);
    EXPECT_FALSE(manager.printerModels().isEmpty());
    EXPECT_EQ(manager.configuredPrinters().size(), 2);
    EXPECT_TRUE(manager.unavailablePrinters().isEmpty());
    // Queues are added only once the models are known, in the order of the archive. The two reads
    // together still add each queue once.
    EXPECT_EQ(services.calls, (QStringList{"browse", "usb", "add Folvio_SC-P800_Series_IP_192.0.2.10",
                                           "add Folvio_SC-PX3V_IP_192.0.2.11"}));
}

// The printers the services find reach the manager: USB printers scanned at
// start-up and again on request, network printers whenever browsing changes
// its list (told once per change).
TEST_F(MVXManagePrintingTest, FoundPrintersComeFromTheServices)
{
    const QVariantMap usbP800{{QStringLiteral("usb_MFG"), QStringLiteral("EPSON")},
                              {QStringLiteral("usb_MDL"), QStringLiteral("SC-P800 Series")}};
    const QVariantMap usbPro{{QStringLiteral("usb_MFG"), QStringLiteral("Canon")},
                             {QStringLiteral("usb_MDL"), QStringLiteral("PRO-1000 series")}};
    const QVariantMap network{{QStringLiteral("ipv4"), QStringLiteral("192.0.2.20")}};
    services.attachedUsb = {usbP800};
    const auto manager = start();
    EXPECT_EQ(manager->usbPrinters(), QList<QVariantMap>{usbP800});
    EXPECT_TRUE(manager->discoveredPrinters().isEmpty());

    int changes = 0;
    QObject::connect(manager.get(), &MVXManagePrinting::discoveredPrintersChanged, [&] { ++changes; });
    services.resolve({network});
    EXPECT_EQ(manager->discoveredPrinters(), QList<QVariantMap>{network});
    services.resolve({});
    EXPECT_TRUE(manager->discoveredPrinters().isEmpty());
    EXPECT_EQ(changes, 2);

    services.attachedUsb = {usbP800, usbPro};
    // The second printer is attached but not yet scanned, so the manager still reports one.
    EXPECT_EQ(manager->usbPrinters().size(), 1);
    manager->scanUSBPrinters();
    EXPECT_EQ(manager->usbPrinters(), (QList<QVariantMap>{usbP800, usbPro}));
}

// A manager that has gone hears nothing more from services that outlive it.
TEST_F(MVXManagePrintingTest, ServicesOutliveTheManager)
{
    const QList<QVariantMap> found{{{QStringLiteral("ipv4"), QStringLiteral("192.0.2.21")}}};
    auto manager = start();
    // The count is taken relative to this point, because starting the manager may itself have read
    // the list.
    const int before = services.discoveredAsked;
    services.resolve(found);
    ASSERT_GT(services.discoveredAsked, before) << "a living manager reads what browsing found";
    // Destroying the manager must also end its connection to the services. If the connection
    // stayed, the next signal would call into a deleted object.
    manager.reset();
    const int asked = services.discoveredAsked;
    services.resolve(found);
    EXPECT_EQ(services.discoveredAsked, asked) << "the manager that went is not called";

    // A manager made later hears the services alone, once per change.
    manager = start();
    // The services already held this same list when the new manager was made, yet resolving it
    // again is announced. The signal counts as the change; the contents are not compared.
    int changes = 0;
    QObject::connect(manager.get(), &MVXManagePrinting::discoveredPrintersChanged, [&] { ++changes; });
    services.resolve(found);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(manager->discoveredPrinters(), found);
}

// Models come from definition files, from aliases and from the Canon callbacks, and each source
// can offer something that must be dropped: a definition with an uncatalogued name, an alias whose
// base is missing and the Canon name zAV0000. None of the three appears among the keys.
TEST_F(MVXManagePrintingTest, ModelsFromDefinitionsAliasesAndTheCanonDatabase)
{
    PrinterDefinitionFixtures::writeAll(folders.userFolder());
    SupportFolderFixture::write(folders.userFolder() + "/PrinterDefinitions", "printer-Epson_4900.xml",
                                R"(<printer-data><printers>
                                     <printer manufacturer="EPSON" model="Stylus Pro 4900"/>
                                     <printer manufacturer="EPSON" model="Not In The Catalogue"/>
                                     <printer-alias manufacturer="EPSON" model="PX-H6000" base-model="Missing"/>
                                   </printers></printer-data>)");
    int made = 0;
    const auto manager = start({[] { return QStringList{"zAV5100", "zAV0000"}; },
                                [&made](const QString &) {
                                    ++made;
                                    return MVXPrinterModel::printerModelWithDictionary({{"model", "zAV5100"}});
                                }});
    const QStringList names = manager->printerModels().keys();
    // Keys are in plain character order, so zAV5100 comes last: lower case sorts after upper case.
    EXPECT_EQ(names, (QStringList{"PRO-1000 series", "SC-P5000 Series Vio", "SC-P800 Series", "SC-PX3V",
                                  "Stylus Photo R3000", "Stylus Pro 4900", "zAV5100"}));
    // Of the two Canon names only zAV5100 reaches the factory. An unsuitable name is dropped
    // before a model is built for it, not afterwards.
    EXPECT_EQ(made, 1);
    // An alias is a model under its own name that takes over the data of its base, here the ink
    // sets of the SC-P800.
    const auto alias = manager->printerModels().value("SC-PX3V");
    EXPECT_EQ(alias->model(), QStringLiteral("SC-PX3V"));
    EXPECT_EQ(alias->inkSets(), manager->printerModels().value("SC-P800 Series")->inkSets());
    // The violet ink variant has a key of its own, while model() still gives the plain name. A
    // printer saved as "SC-P5000 Series" with ink type 2 finds its model through this entry.
    const auto violet = manager->printerModels().value("SC-P5000 Series Vio");
    EXPECT_EQ(violet->model(), QStringLiteral("SC-P5000 Series"));
    EXPECT_EQ(violet->epsonInkType(), 2);
}

TEST_F(MVXManagePrintingTest, PrintersWithoutAModelAreKeptAndShownUnavailable)
{
    // Four records, two outcomes: the plain SC-P800 and the violet SC-P5000 have a matching model.
    // The Stylus Pro 4900 has no definition, and the SC-P800 with ink type 2 has none for that
    // ink, so both are kept as unavailable.
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey,
                      archive({printer("Stylus Pro 4900", "192.0.2.20"), printer("SC-P800 Series", "192.0.2.10"),
                               printer("SC-P800 Series", "192.0.2.12", 2), printer("SC-P5000 Series", "192.0.2.13", 2)}));
    LogCapture log;
    auto manager = start();
    QStringList configured;
    for (const auto &p : manager->configuredPrinters())
        configured.append(p->printingQueueName());
    EXPECT_EQ(configured, (QStringList{"Folvio_SC-P800_Series_IP_192.0.2.10", "Folvio_SC-P5000_Series_IP_192.0.2.13"}));
    ASSERT_EQ(manager->unavailablePrinters().size(), 2);
    EXPECT_EQ(manager->unavailablePrinters().first()->printerModel(), QStringLiteral("Stylus Pro 4900"));
    // The violet printer finds only the plain SC-P800 definition: no model.
    EXPECT_EQ(manager->unavailablePrinters().last()->epsonInkType(), 2);

    // A change of the list saves every record, the unavailable ones too.
    manager->removePrinterAt(1);
    // Index 1 was the SC-P5000. The archive puts the configured printers first and the unavailable
    // ones after them, so the Stylus Pro 4900 has moved from first to second place.
    EXPECT_EQ(archivedModels(), (QStringList{"SC-P800 Series", "Stylus Pro 4900", "SC-P800 Series"}));

    // A kept printer cannot be added a second time beside itself.
    EXPECT_FALSE(manager->insertPrinter(std::make_shared<MVXPrinter>(printer("Stylus Pro 4900", "192.0.2.20")), 0));

    // Once its definition is there, the printer is back with a queue, by
    // the time the new models are told (an install waiting for them finds it).
    SupportFolderFixture::write(folders.systemFolder() + "/PrinterDefinitions", "printer-Epson_4900.xml",
                                R"(<printer-data><printers><printer manufacturer="EPSON" model="Stylus Pro 4900"/>
                                   </printers></printer-data>)");
    services.calls.clear();
    // Starts at -1 so that a signal that never came cannot pass for an empty list. The lambda
    // takes the size inside the signal, which proves the printer was moved before the new models
    // were told.
    qsizetype configuredWhenTold = -1;
    QObject::connect(manager.get(), &MVXManagePrinting::printerModelsChanged,
                     [&] { configuredWhenTold = manager->configuredPrinters().size(); });
    manager->loadPrinterDefinitions();
    waitForDefinitions(*manager);
    EXPECT_EQ(configuredWhenTold, 2);
    EXPECT_EQ(manager->configuredPrinters().size(), 2);
    EXPECT_EQ(manager->unavailablePrinters().size(), 1);
    // Only the printer that came back is given a queue. The SC-P800 configured all along is not
    // added again by a reload.
    EXPECT_EQ(services.calls, QStringList{"add Folvio_Stylus_Pro_4900_IP_192.0.2.20"});

    // A kept printer the user deletes is forgotten, its queue removed.
    services.calls.clear();
    // The Stylus Pro 4900 has left this list, so index 0 is now the SC-P800 with ink type 2 at
    // 192.0.2.12.
    manager->removeUnavailablePrinterAt(0);
    EXPECT_TRUE(manager->unavailablePrinters().isEmpty());
    EXPECT_EQ(services.calls, QStringList{"remove Folvio_SC-P800_Series_IP_192.0.2.12"});
    EXPECT_EQ(archivedModels(), (QStringList{"SC-P800 Series", "Stylus Pro 4900"}));

    // A damaged archive starts an empty list and loses nothing already stored until the next save.
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey, QByteArray("\xff\x00garbage", 9));
    // The new manager is made and has finished loading before the assignment destroys the old one,
    // so for a while both are connected to the same services and settings.
    manager = start();
    EXPECT_TRUE(manager->configuredPrinters().isEmpty());
    EXPECT_EQ(log.count("cannot be read"), 1);
}

// Follows one printer through adding, refused duplicates, a new description and a new address.
// CUPS is involved only when the queue name changes.
TEST_F(MVXManagePrintingTest, ListChanges)
{
    auto manager = start();
    services.calls.clear();
    ASSERT_TRUE(manager->insertPrinter(std::make_shared<MVXPrinter>(printer("SC-P800 Series", "usb://EPSON/SC-P800?serial=ab12")), 0));
    // The same device under a serial that differs only in case would share its queue.
    LogCapture log;
    EXPECT_FALSE(manager->insertPrinter(std::make_shared<MVXPrinter>(printer("SC-P800 Series", "usb://EPSON/SC-P800?serial=AB12")), 1));
    EXPECT_EQ(log.count("only in case"), 1);
    // The same name exactly would share the queue too: deleting one printer would remove the other's.
    EXPECT_FALSE(manager->insertPrinter(std::make_shared<MVXPrinter>(printer("SC-P800 Series", "usb://EPSON/SC-P800?serial=ab12")), 1));
    EXPECT_EQ(log.count("belongs to a printer already"), 1);
    EXPECT_EQ(manager->configuredPrinters().size(), 1);
    // The two refused printers left no entry, so the clash is found in the manager's own list
    // before the server is asked.
    EXPECT_EQ(services.calls, QStringList{"add Folvio_EPSON_USB_SC-P800_ab12"});

    // A new description only: CUPS is not touched.
    services.calls.clear();
    // The edit is made on a copy. Changing the listed printer directly would leave
    // replacePrinterAt() no old state to compare with.
    MVXPrinter renamed = *manager->configuredPrinters().first();
    renamed.setPrinterDescription("Renamed");
    EXPECT_TRUE(manager->replacePrinterAt(0, renamed));
    EXPECT_TRUE(services.calls.isEmpty());
    EXPECT_EQ(manager->configuredPrinters().first()->printerDescription(), QStringLiteral("Renamed"));

    // A new address: the new queue comes, then the old one goes.
    EXPECT_TRUE(manager->replacePrinterAt(0, printer("SC-P800 Series", "192.0.2.30")));
    // Adding before removing matters when the server refuses the new queue: the printer then still
    // has its old one.
    EXPECT_EQ(services.calls, (QStringList{"add Folvio_SC-P800_Series_IP_192.0.2.30", "remove Folvio_EPSON_USB_SC-P800_ab12"}));
}

// Two printers on one queue would print to the same device by two names,
// and deleting either would remove the other's queue: a change that would
// give a printer another's queue is refused, as adding one is. A queue the
// server will not make is refused with the server's reason, and the printer
// stays as it was (with its queue).
TEST_F(MVXManagePrintingTest, APrinterNeverTakesAnothersQueue)
{
    auto manager = start();
    // The test keeps these pointers because the manager lists the same objects. Through `second`
    // it can see whether a refused change was nevertheless written into the printer.
    const auto first = std::make_shared<MVXPrinter>(printer("SC-P800 Series", "192.0.2.10"));
    const auto second = std::make_shared<MVXPrinter>(printer("SC-P800 Series", "192.0.2.11"));
    ASSERT_TRUE(manager->insertPrinter(first, 0));
    ASSERT_TRUE(manager->insertPrinter(second, 1));
    QList<MVXConfiguredPrintersChange> changes;
    QObject::connect(manager.get(), &MVXManagePrinting::configuredPrintersChanged,
                     [&changes](const MVXConfiguredPrintersChange &change) { changes.append(change); });
    services.calls.clear();
    LogCapture log;

    // Moving the copy from .11 to .10 gives it the queue name of the first printer.
    MVXPrinter ontoFirst = *second;
    ontoFirst.setAddress(QStringLiteral("192.0.2.10"));
    const platform::Result<void> taken = manager->replacePrinterAt(1, ontoFirst);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().description,
              QStringLiteral("The printer SC-P800 Series prints to the queue Folvio_SC-P800_Series_IP_192.0.2.10 already."));
    // The listed printer keeps its address, so the new values are written only after the queue has
    // been accepted.
    EXPECT_EQ(second->address(), QStringLiteral("192.0.2.11"));

    services.refusedQueue = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.12");
    MVXPrinter refused = *second;
    refused.setAddress(QStringLiteral("192.0.2.12"));
    const platform::Result<void> notMade = manager->replacePrinterAt(1, refused);
    ASSERT_FALSE(notMade);
    EXPECT_EQ(notMade.error().description, QStringLiteral("Forbidden"));
    EXPECT_EQ(second->address(), QStringLiteral("192.0.2.11"));
    const platform::Result<void> notAdded =
        manager->insertPrinter(std::make_shared<MVXPrinter>(printer("SC-P800 Series", "192.0.2.12")), 2);
    ASSERT_FALSE(notAdded);
    EXPECT_EQ(notAdded.error().description, QStringLiteral("Forbidden"));

    EXPECT_EQ(manager->configuredPrinters().size(), 2);
    EXPECT_TRUE(changes.isEmpty());
    // One entry comes from the refused replacement and one from the refused insertion. The attempt
    // on .10 is absent because it was stopped before reaching the services, and no "remove"
    // follows a failed "add".
    EXPECT_EQ(services.calls, (QStringList{"add Folvio_SC-P800_Series_IP_192.0.2.12", "add Folvio_SC-P800_Series_IP_192.0.2.12"}))
        << "no queue removed";
    EXPECT_EQ(archivedModels().size(), 2);
}

// Each change of the list is announced once, with its kind, its position
// and the printers concerned; a printer that comes back once its model is
// known is an insertion at the end.
TEST_F(MVXManagePrintingTest, ListChangesAreAnnouncedWithKindAndPosition)
{
    // The Stylus Pro 4900 has no definition yet, so the configured list starts with the SC-P800
    // alone and the other waits to come back.
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey,
                      archive({printer("SC-P800 Series", "192.0.2.10"), printer("Stylus Pro 4900", "192.0.2.20")}));
    LogCapture log;
    const auto manager = start();
    QList<MVXConfiguredPrintersChange> changes;
    // Connected after start-up, so the changes counted are those the test makes from here on.
    QObject::connect(manager.get(), &MVXManagePrinting::configuredPrintersChanged,
                     [&changes](const MVXConfiguredPrintersChange &change) { changes.append(change); });
    using Kind = MVXConfiguredPrintersChange::Kind;

    // The list goes from [P800] to [PX3V, P800] with the insertion, keeps that order through the
    // replacement at 1, shrinks to [P800] with the removal at 0, and becomes [P800, Pro 4900]
    // after the reload. That gives the positions 0, 1, 0 and 1 expected below.
    const auto added = std::make_shared<MVXPrinter>(printer("SC-PX3V", "192.0.2.11"));
    ASSERT_TRUE(manager->insertPrinter(added, 0));
    // Kept to show that a replacement writes into the listed object: the announcement carries this
    // same pointer as both the old and the new printer.
    const std::shared_ptr<MVXPrinter> first = manager->configuredPrinters().at(1);
    EXPECT_TRUE(manager->replacePrinterAt(1, printer("SC-P800 Series", "192.0.2.12")));
    manager->removePrinterAt(0);
    SupportFolderFixture::write(folders.userFolder() + "/PrinterDefinitions", "printer-Epson_4900.xml",
                                R"(<printer-data><printers><printer manufacturer="EPSON" model="Stylus Pro 4900"/>
                                   </printers></printer-data>)");
    manager->loadPrinterDefinitions();
    waitForDefinitions(*manager);
    // Refused and out-of-range changes are not announced.
    EXPECT_FALSE(manager->insertPrinter(nullptr, 0));
    manager->removePrinterAt(7);
    EXPECT_FALSE(manager->replacePrinterAt(-1, *added));

    // A null pointer stands for an empty list in the announcement: nothing before an insertion,
    // nothing after a removal. Shared pointers compare by identity, so an equal copy of a printer
    // would not match.
    struct Expected
    {
        Kind kind;
        qsizetype index;
        std::shared_ptr<MVXPrinter> before;
        std::shared_ptr<MVXPrinter> after;
    };
    const Expected expected[] = {
        {Kind::Insertion, 0, nullptr, added},
        {Kind::Replacement, 1, first, first},
        {Kind::Removal, 0, added, nullptr},
        {Kind::Insertion, 1, nullptr, manager->configuredPrinters().at(1)},
    };
    // This has to be an ASSERT, since the loop uses the number of changes to index the expected
    // table.
    ASSERT_EQ(changes.size(), qsizetype(std::size(expected)));
    for (qsizetype i = 0; i < changes.size(); ++i) {
        SCOPED_TRACE(i);
        const MVXConfiguredPrintersChange &change = changes.at(i);
        EXPECT_EQ(change.kind, expected[i].kind);
        EXPECT_EQ(change.indexes, QList<qsizetype>{expected[i].index});
        EXPECT_EQ(change.oldPrinters, expected[i].before ? QList{expected[i].before} : QList<std::shared_ptr<MVXPrinter>>());
        EXPECT_EQ(change.newPrinters, expected[i].after ? QList{expected[i].after} : QList<std::shared_ptr<MVXPrinter>>());
    }
    EXPECT_EQ(manager->configuredPrinters().at(1)->printerModel(), QStringLiteral("Stylus Pro 4900"));
}

// A printer set up again as another model offers that model's paper sources
// and media, not the ones it had read before.
TEST_F(MVXManagePrintingTest, AReplacedModelIsReadAfresh)
{
    auto canon = std::make_shared<FixedPrinterModel>();
    canon->sources = {MVXPaperSource::paperSourceWithDictionary({{"name", "cassette"}, {"type", "sheet"}})};
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey, archive({printer("SC-P800 Series", "192.0.2.10")}));
    const auto manager = start({[] { return QStringList{"zAV5100"}; }, [canon](const QString &) { return canon; }});
    // This reference stays usable across replacePrinterAt() because the printer is updated in
    // place and the manager goes on owning it. If a replacement swapped in another object, the
    // reference could dangle.
    MVXPrinter &configured = *manager->configuredPrinters().first();
    // The model is looked up on each call, because the same printer object belongs to another
    // model after the replacement.
    const auto sourceNames = [&] {
        QStringList names;
        for (const auto &source : configured.paperSourcesForPrintQuality(manager->printerModelWithName(configured).get(),
                                                                         defaults, nullptr))
            names.append(source->name());
        return names;
    };
    // This first reading is needed for more than its result: it makes the printer hold sources of
    // the old model, which the replacement then has to drop.
    EXPECT_EQ(sourceNames(), (QStringList{"manual", "roll", "roll-nocut", "sheet"}));
    EXPECT_TRUE(manager->replacePrinterAt(0, printer("zAV5100", "192.0.2.10", 0, "CANON")));
    EXPECT_EQ(sourceNames(), QStringList{"cassette"});
}

// An exact queue name wins; failing that, the model part of the name picks a configured printer of
// that model.
TEST_F(MVXManagePrintingTest, PrinterWithQueueNameFallsBackToTheModel)
{
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey,
                      archive({printer("SC-P800 Series", "192.0.2.10"), printer("PRO-1000 series", "192.0.2.40", 0, "CANON")}));
    const auto manager = start();
    EXPECT_EQ(manager->printerWithQueueName("Folvio_PRO-1000_series_IP_192.0.2.40"), manager->configuredPrinters().at(1));
    // Set up again under another address: still a printer of that model.
    EXPECT_EQ(manager->printerWithQueueName("Folvio_SC-P800_Series_IP_192.0.2.99"), manager->configuredPrinters().at(0));
    // The address belongs to a configured printer, but no configured printer has this model. The
    // address alone is not enough for a match.
    EXPECT_EQ(manager->printerWithQueueName("Folvio_Stylus_Pro_3880_IP_192.0.2.10"), nullptr);
    EXPECT_EQ(manager->printerWithQueueName(""), nullptr);
}

TEST_F(MVXManagePrintingTest, Regions)
{
    struct Case
    {
        const char *name;
        const char *locale;
        bool firstStart;
        std::array<bool, 4> stored; // international, europe, us, japan
        QStringList regions;
    };
    // A first start switches all four regions on, whatever was stored. A later start keeps the
    // stored choice, unless everything is off, in which case all four are used again. The result
    // keeps the order of the keys.
    const Case cases[] = {
        {"first start", "en_US", true, {false, false, false, false}, {"international", "europe", "us", "japan"}},
        {"first start with some on", "en_US", true, {false, true, false, false}, {"international", "europe", "us", "japan"}},
        {"later start keeps the choice", "en_US", false, {false, true, false, true}, {"europe", "japan"}},
        {"later start with all off", "de_DE", false, {false, false, false, false}, {"international", "europe", "us", "japan"}},
    };
    const QStringList keys = {MVXManagePrinting::InternationalMeasuresKey, MVXManagePrinting::EuropeanMeasuresKey,
                              MVXManagePrinting::USMeasuresKey, MVXManagePrinting::JapaneseMeasuresKey};
    // QLocale::setDefault() acts on the whole process, so the locale is kept here and put back at
    // the end for the tests that follow. The checks that use it are EXPECTs, which do not leave
    // the test early.
    const QLocale saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        // Each case needs its own settings: the manager stores the last started build, which would
        // turn the next case into a later start.
        platform::UserDefaults settings(platform::UserDefaults::makeMemoryBackend());
        if (!c.firstStart)
            settings.setValue(MVXManagePrinting::LastStartedBuildKey, "1.0");
        for (int i = 0; i < 4; ++i)
            settings.setValue(keys.at(i), c.stored[i]);
        MVXManagePrinting manager(services, settings);
        EXPECT_EQ(manager.pageSizeRegions(), c.regions);
    }

    // Switched off while running: the locale's measurement system decides.
    for (const auto &[locale, second] : {std::pair{"de_DE", "europe"}, std::pair{"en_US", "us"}}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        platform::UserDefaults settings(platform::UserDefaults::makeMemoryBackend());
        // With empty settings this is a first start, so all regions are on before the loop below
        // switches them off one at a time.
        MVXManagePrinting manager(services, settings);
        // Holds only the latest announcement, so the check concerns the final list and not how
        // many signals led to it.
        QStringList announced;
        QObject::connect(&manager, &MVXManagePrinting::pageSizeRegionsChanged,
                         [&announced](const QStringList &regions) { announced = regions; });
        for (const QString &key : keys)
            settings.setValue(key, false);
        // All regions off in a running manager gives two regions, not the four that a start with
        // all off gives: international plus europe for de_DE, or plus us for en_US.
        EXPECT_EQ(manager.pageSizeRegions(), (QStringList{"international", QString::fromLatin1(second)}));
        EXPECT_EQ(announced, manager.pageSizeRegions());
    }
    QLocale::setDefault(saved);
}

TEST_F(MVXManagePrintingTest, PageSizeTable)
{
    const auto manager = start();
    const QList<std::shared_ptr<MVXPageSize>> &sizes = manager->allPageSizes();
    ASSERT_GE(sizes.size(), 20);
    QMap<QString, int> defaultsPerRegion;
    QSet<int> ids;
    for (const std::shared_ptr<MVXPageSize> &size : sizes) {
        SCOPED_TRACE(size->name().toStdString());
        EXPECT_TRUE(QStringList({"international", "europe", "us", "japan"}).contains(size->region()));
        // A missing width or height is read as 0 and so fails the check like a zero size.
        EXPECT_GT(size->width().value_or(0), 0.0);
        EXPECT_GT(size->height().value_or(0), 0.0);
        // An ASSERT, because the next lines dereference the optional ID.
        ASSERT_TRUE(size->pageID());
        EXPECT_FALSE(ids.contains(*size->pageID()));
        ids.insert(*size->pageID());
        if (size->isRegionDefault().value_or(false))
            ++defaultsPerRegion[size->region()];
    }
    // Comparing the whole map demands exactly one default per region: a region without a default
    // would be missing from it, and a second default would count 2.
    EXPECT_EQ(defaultsPerRegion, (QMap<QString, int>{{"europe", 1}, {"international", 1}, {"japan", 1}, {"us", 1}}));
    EXPECT_EQ(sizes.first()->name(), QStringLiteral("A3"));

    EXPECT_TRUE(MVXManagePrinting::readPageSizes("not json").isEmpty());
    EXPECT_TRUE(MVXManagePrinting::readPageSizes(R"({"sizes": 3})").isEmpty());
    // The entry "X" is kept although it has no height, while the number 4 is skipped because it is
    // not an object. One bad entry does not discard the rest.
    EXPECT_EQ(MVXManagePrinting::readPageSizes(R"({"sizes": [{"name": "X", "width": 10}, 4]})").size(), 1);
}

// Sorting character by character would put "PRO-1000" before "PRO-500" and "SC-P5000" before
// "SC-P800". Here 500 comes before 1000 and 800 before 5000, with models from the Canon callbacks
// and the definition files in one list.
TEST_F(MVXManagePrintingTest, SortedTypesAndDefinitionChecks)
{
    const auto manager = start({[] { return QStringList{"zAV6400S", "PRO-500 series"}; },
                                [](const QString &name) {
                                    return MVXPrinterModel::printerModelWithDictionary(
                                        {{"manufacturer", "Canon"}, {"model", name}});
                                }});
    QStringList models;
    for (const auto &model : manager->sortedPrinterTypes())
        models.append(model->model());
    // Regardless of case, numbers by value.
    EXPECT_EQ(models, (QStringList{"PRO-500 series", "PRO-1000 series", "SC-P800 Series", "SC-P5000 Series",
                                   "SC-PX3V", "Stylus Photo R3000", "zAV6400S"}));
    // The manufacturer is matched without regard to case, but it must belong to the model: the
    // SC-P800 exists under EPSON and not under CANON.
    EXPECT_TRUE(manager->definitionExistsForManufacturerModel("epson", "SC-P800 Series"));
    EXPECT_FALSE(manager->definitionExistsForManufacturerModel("CANON", "SC-P800 Series"));
    EXPECT_FALSE(manager->definitionExistsForManufacturerModel("EPSON", "SC-P900 Series"));
}

TEST_F(MVXManagePrintingTest, MediaChangesReachEveryPrinter)
{
    // Both printers are handed this one model object, so mediaAsked counts the requests of the two
    // together.
    auto model = std::make_shared<FixedPrinterModel>();
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey,
                      archive({printer("zAV5100", "192.0.2.50", 0, "CANON"), printer("Stylus Pro 4900", "192.0.2.20")}));
    const auto manager = start({[] { return QStringList{"zAV5100"}; }, [model](const QString &) { return model; }});
    ASSERT_EQ(manager->configuredPrinters().size(), 1);
    MVXPrinter &listed = *manager->configuredPrinters().first();
    listed.sortedMediaTypes(model.get());
    listed.sortedMediaTypes(model.get());
    // Two calls but one request: the first fills the printer's list and the second is answered
    // from it.
    EXPECT_EQ(model->mediaAsked, 1);
    // A static call without a printer, so it has to reach every living one, whichever list of the
    // manager holds it.
    MVXPrinter::reloadMediaTypes();
    listed.sortedMediaTypes(model.get());
    EXPECT_EQ(model->mediaAsked, 2);
    // An unavailable printer drops its list too.
    MVXPrinter &unavailable = *manager->unavailablePrinters().first();
    unavailable.sortedMediaTypes(model.get());
    MVXPrinter::reloadMediaTypes();
    unavailable.sortedMediaTypes(model.get());
    // The count goes from 2 to 3 when the unavailable printer fills its own list, and to 4 when it
    // asks again after the reload. Had it kept its list, the count would stop at 3.
    EXPECT_EQ(model->mediaAsked, 4);
}

// Looks paper sources up by queue name, as a document would, and checks that the millimetres of
// the definition arrive as points.
TEST_F(MVXManagePrintingTest, PaperSourcesForTheDocumentModel)
{
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey, archive({printer("SC-P800 Series", "192.0.2.10")}));
    const auto manager = start();
    const MVXManagedPaperSourceDirectory directory(*manager, defaults);
    const QString queue = QStringLiteral("Folvio_SC-P800_Series_IP_192.0.2.10");

    const std::optional<MVXPaperSourceInfo> sheet = directory.paperSource(queue, "sheet", false);
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->hasCutter);
    EXPECT_EQ(sheet->minimumPageSizeMM, QSizeF(89, 127));
    // 14 mm are 14 * 72 / 25.4, about 39.69 points. The tolerance allows for rounding in the
    // conversion.
    EXPECT_NEAR(sheet->marginPoints.bottom, 14 * 72 / 25.4, 1e-9);

    // Without a "largest" extension the roll prints borderless with its
    // default margins; its cutter="auto" does not read as yes.
    const std::optional<MVXPaperSourceInfo> roll = directory.paperSource(queue, "roll", true);
    ASSERT_TRUE(roll);
    EXPECT_FALSE(roll->hasCutter);
    // Borderless printing removes the top margin of the roll, while the left one stays at its 3
    // mm, about 8.50 points.
    EXPECT_EQ(roll->marginPoints.top, 0.0);
    EXPECT_NEAR(roll->marginPoints.left, 3 * 72 / 25.4, 1e-9);

    // Another address of the same model still finds its sources; unknown names find nothing.
    EXPECT_TRUE(directory.paperSource("Folvio_SC-P800_Series_IP_192.0.2.99", "sheet", false));
    // The two failures differ: the first queue is known but its model has no cassette, while the
    // second name fits no configured printer at all.
    EXPECT_FALSE(directory.paperSource(queue, "cassette", false));
    EXPECT_FALSE(directory.paperSource("Folvio_Stylus_Pro_3880_IP_192.0.2.10", "sheet", false));
}
