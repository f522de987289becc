/*
 * Follows a found printer through its installation: comparing dates, fetching the printer file,
 * checking and unpacking it into the support folder, making a print queue and adding the printer
 * to the manager. The fixture provides a loopback HTTP server, recorded queues and temporary
 * folders. install() finishes later through a signal that adds an entry to `outcomes`, which the
 * tests wait for. Failed installs are judged by their message and, where files could have changed,
 * by snapshots taken before and after. Tests without the fixture cover dates and paths, installing
 * from several threads, the bundled printer files and the rules for links.
 */
#include "printers/install/MVXPrinterInstaller.h"

#include "printers/canon/MVXCanonDatabase.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/cups/MVXCupsPrinterServices.h"
#include "printers/cups/MVXCupsQueues.h"
#include "printers/install/MVXPrinterFileArchive.h"
#include "printers/install/MVXPrinterFileServer.h"
#include "printers/install/MVXPrinterFileVersion.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinterServices.h"
#include "printers/models/MVXPrinterModel.h"
#include "printers/support/MVXDownloadServers.h"
#include "platform/UserDefaults.h"

#include "LogCapture.h"
#include "FakeServiceBrowser.h"
#include "HttpDate.h"
#include "LoopbackHttpServer.h"
#include "PrinterDefinitionFixtures.h"
#include "RefusingPort.h"
#include "SupportFolderFixture.h"
#include "TestCupsServer.h"
#include "ZipWriter.h"

#include <QCborArray>
#include <QCborValue>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <mutex>
#include <thread>

namespace {

// Serves both as the route on the loopback server and, after the method name, as the text of the
// recorded request.
const QString kP800File = QStringLiteral("/download/folvio/printer/Epson_SC-P800.zip");
// Relative to the support folder and also the entry name inside the zip files. The file holds an
// HTTP date, which counts as the version installed.
const QString kP800Version = QStringLiteral("PrintMedia/Epson Standard Media SC-P800.mediapkg/version.csv");

// Printer services without a print server. The queue names are recorded, so a test can see whether
// a queue was asked for and how often, and `refusing` plays a server that turns the request down.
class QueueRecorder final : public MVXPrinterServices
{
public:
    platform::Result<void> addPrintingQueue(const MVXPrinter &printer) override
    {
        // Recorded before the refusal, so a refused queue appears in the list as well.
        queues.append(printer.printingQueueName());
        if (refusing)
            return platform::Error{QStringLiteral("folvio.cups.ipp"), 1025,
                                   QStringLiteral("The print queue %1 could not be made: Forbidden")
                                       .arg(printer.printingQueueName())};
        return {};
    }
    // Removal leaves `queues` alone, so names from earlier installs stay in it and a test that
    // installs repeatedly looks at the last one.
    bool removePrintingQueue(const MVXPrinter &) override { return true; }
    void startBonjourBrowsing() override {}
    void scanUSBPrinters() override {}

    QStringList queues;
    // The server refuses every queue, as it does a user outside lpadmin.
    bool refusing = false;
};

// Every file below `folder` with its contents, links as their targets.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden entries are included so that a leftover download folder, whose name starts with a
    // dot, shows up as a difference. Linked folders are not entered, so what lies behind a link
    // needs a snapshot of its own.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QFile file(path);
        // The link test comes first because isFile() looks through a link at its target. Folders
        // get a fixed marker, so a folder that was added or removed changes the snapshot too, even
        // when it is empty.
        files.insert(path.mid(folder.size()), info.isSymLink() ? info.symLinkTarget().toUtf8()
                                              : info.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll()
                                                                                               : QByteArray("<dir>"));
    }
    return files;
}

// A complete printer file: definition, media version and plug-in. The date goes into the version
// file, so after an install it tells which file was unpacked.
QByteArray p800File(const QDateTime &date)
{
    return zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", PrinterDefinitionFixtures::epsonDefinition()},
                  {"PrintMedia/Epson Standard Media SC-P800.mediapkg/version.csv", httpDate(date).toUtf8()},
                  {"Plugins/FolvioHTM.so", "plug-in"}});
}

// The manager and the installer are made on first use. That leaves a test time to write
// definitions, settings and routes before the manager loads them.
class MVXPrinterInstallerTest : public ::testing::Test
{
protected:
    MVXPrinterInstallerTest()
    {
        // The setting lives in the shared standard defaults and not in the fixture's own, so the
        // destructor has to take it out again for the tests that follow.
        platform::UserDefaults::standard().setValue(MVXPrinterCatalog::MVXPreferencesPrinterServer, server.origin());
    }
    ~MVXPrinterInstallerTest() override
    {
        platform::UserDefaults::standard().remove(MVXPrinterCatalog::MVXPreferencesPrinterServer);
    }

    // Makes the printer file look installed at `version`. The definition alone would not do:
    // without a version date the file counts as due for download.
    void installP800Definition(const QDateTime &version)
    {
        SupportFolderFixture::write(folders.userFolder(), QStringLiteral("PrinterDefinitions/printer-Epson_SC-P800.xml"),
                                    PrinterDefinitionFixtures::epsonDefinition());
        SupportFolderFixture::write(folders.userFolder(), kP800Version, httpDate(version).toUtf8());
    }

    // Construction starts loading the definitions, so files a test wants loaded must be in place
    // before the first call. It returns once loading has ended.
    MVXManagePrinting &manager()
    {
        if (!_manager) {
            _manager = std::make_unique<MVXManagePrinting>(services, defaults);
            waitForDefinitions();
        }
        return *_manager;
    }
    // Needs `_manager` to exist, so a test calls manager() first. The wait runs the event loop,
    // and a loading run that does not end within 60 seconds fails the test.
    void waitForDefinitions()
    {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !_manager->isLoadingPrinterDefinitions(); }, 60000));
    }

    MVXPrinterInstaller &installer()
    {
        if (!_installer) {
            _installer = std::make_unique<MVXPrinterInstaller>(manager(), folders.userFolder(), QString());
            // Both handlers write to `outcomes`, so waiting for it to grow covers success and
            // failure alike. A failure adds its message in the same handler, which means the
            // message is there once the wait is over.
            QObject::connect(_installer.get(), &MVXPrinterInstaller::printerAdded,
                             [this](const QString &key) { outcomes.append(QStringLiteral("added ") + key); });
            QObject::connect(_installer.get(), &MVXPrinterInstaller::installFailed,
                             [this](const QString &key, const QString &message) {
                                 outcomes.append(QStringLiteral("failed ") + key);
                                 messages.append(message);
                             });
        }
        return *_installer;
    }

    // Installs `printer` and waits for the end of it.
    void installAndWait(const MVXPrinterInstaller::FoundPrinter &printer)
    {
        // Counted before install(), so an outcome reported during that very call ends the wait as
        // well.
        const qsizetype before = outcomes.size();
        installer().install(printer);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() > before; }, 60000));
    }

    // The order of the members matters. They are destroyed from the last to the first, so the
    // installer goes before the manager it uses, and the manager before the services and defaults
    // it was given.
    SupportFolderFixture folders;
    LoopbackHttpServer server;
    QueueRecorder services;
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    QStringList outcomes;
    // Filled by failures only, so its positions do not match those in `outcomes`.
    QStringList messages;
    std::unique_ptr<MVXManagePrinting> _manager;
    std::unique_ptr<MVXPrinterInstaller> _installer;
};

// The address belongs to a range reserved for documentation, so no real device stands behind it.
const MVXPrinterInstaller::FoundPrinter kP800{QStringLiteral("EPSON"), QStringLiteral("SC-P800 Series"),
                                              QStringLiteral("192.0.2.8:631"), QStringLiteral("http://epson.local/")};
// The key and the queue name are computed by the installer's own functions, so the tests do not
// repeat their format. Both need kP800, which has to stay defined above them because constants of
// one file are initialised in order.
const QString kP800Key = MVXPrinterInstaller::keyOf(kP800);
const QString kP800Queue = MVXPrinterInstaller::printerFor(kP800, 0)->printingQueueName();

} // namespace

TEST(MVXPrinterFileVersion, DatesAndTheTwoDaysSlack)
{
    const QDateTime june3 = QDateTime(QDate(2024, 6, 3), QTime(10, 0), Qt::UTC);
    // Noon at +0200 is the same moment as 10:00 GMT, and a line break at the end is accepted. An
    // impossible offset, a misspelt month, a day that does not exist and another date format all
    // give no date, not a nearby one.
    const struct
    {
        const char *text;
        std::optional<QDateTime> date;
    } cases[] = {
        {"Mon, 3 Jun 2024 10:00:00 GMT", june3},
        {"Mon, 03 Jun 2024 12:00:00 +0200", june3},
        {"Mon, 3 Jun 2024 10:00:00 UTC\n", june3},
        {"Mon, 3 Jun 2024 10:00:00 +2500", std::nullopt},
        {"Mon, 3 Juni 2024 10:00:00 GMT", std::nullopt},
        {"Mon, 31 Feb 2024 10:00:00 GMT", std::nullopt},
        {"2024-06-03T10:00:00Z", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MVXPrinterFileVersion::dateFromString(QString::fromLatin1(c.text)), c.date);
    }
    using MVXPrinterFileVersion::needsDownload;
    // The slack includes its limit: a server file exactly two days newer is left alone, and one
    // second more makes it due.
    EXPECT_FALSE(needsDownload(june3, june3.addDays(2)));
    EXPECT_TRUE(needsDownload(june3, june3.addDays(2).addSecs(1)));
    // An older file on the server does not replace a newer installed one.
    EXPECT_FALSE(needsDownload(june3, june3.addDays(-30)));
    EXPECT_FALSE(needsDownload(june3, std::nullopt)) << "a missing server date alone never downloads";
    // With nothing installed the file is fetched even if the server gives no date, since there is
    // nothing to compare it with.
    EXPECT_TRUE(needsDownload(std::nullopt, std::nullopt));
}

TEST(MVXPrinterFileVersion, VersionFilesOfTheStandardMediaPackages)
{
    const QString folder = QStringLiteral("/support");
    // The ink type chooses between two media packages of one model: 2 gives the violet package and
    // 1 the plain one. The last row is a model without a package, which gives an empty path.
    const struct
    {
        const char *vendor;
        const char *model;
        int inkType;
        const char *path;
    } cases[] = {
        {"EPSON", "SC-P7000 Series", 2, "/support/PrintMedia/Epson Standard Media SC-P9000_P7000_Vio.mediapkg/version.csv"},
        {"EPSON", "SC-P7000 Series", 1, "/support/PrintMedia/Epson Standard Media SC-P9000_P7000.mediapkg/version.csv"},
        {"CANON", "PRO-1000 series", 0, "/support/PrintMedia/Canon Media 1000_500.mediapkg/version.csv"},
        // Models sharing a printer file share its media package's version.
        {"CANON", "PRO-500 series", 0, "/support/PrintMedia/Canon Media 1000_500.mediapkg/version.csv"},
        // Large-format models bring their media with the model database.
        {"CANON", "zAV6410", 0, "/support/PrintMedia/Canon Media 64x0.mediapkg/version.csv"},
        // Vendors as devices report them.
        {"Canon", "zAV6400", 0, "/support/PrintMedia/Canon Media 64x0.mediapkg/version.csv"},
        {"Epson", "SC-P800 Series", 0, "/support/PrintMedia/Epson Standard Media SC-P800.mediapkg/version.csv"},
        {"EPSON", "SC-P900", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(MVXPrinterFileVersion::versionFilePath(folder, QString::fromLatin1(c.vendor),
                                                         QString::fromLatin1(c.model), c.inkType),
                  QString::fromLatin1(c.path));
    }
}

TEST_F(MVXPrinterInstallerTest, ComparesTheServersDateBeforeFetchingAPrinterFile)
{
    // A whole hour, because HTTP dates carry no fractions of a second and the comparison below is
    // exact. Ten days back keeps even the server date three days later in the past.
    const QDateTime installed(QDate::currentDate().addDays(-10), QTime(10, 0), Qt::UTC);
    // One day is within the slack, so the HEAD request settles the matter. Three days go beyond
    // it, and a GET follows. In the third row the date would call for a download, but the 404
    // answer decides and the installed files stay in use.
    const struct
    {
        const char *name;
        int serverStatus;
        int serverDaysNewer;
        QStringList requests;
        int definitionVersion; // days after `installed` of the version file afterwards
    } cases[] = {
        {"a day newer: kept", 200, 1, {"HEAD " + kP800File}, 0},
        {"three days newer: fetched", 200, 3, {"HEAD " + kP800File, "GET " + kP800File}, 3},
        {"not on the server: kept", 404, 3, {"HEAD " + kP800File}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        installP800Definition(installed);
        const QDateTime serverDate = installed.addDays(c.serverDaysNewer);
        server.route(kP800File, {c.serverStatus, p800File(serverDate),
                                 {{"Last-Modified", httpDate(serverDate).toUtf8()}}});
        // The server's list of requests grows over the whole test, so the ones of this case are
        // cut out from here on.
        const qsizetype before = server.methodRequests().size();
        installAndWait(kP800);
        // Added in all three cases: a file that is missing on the server is no failure as long as
        // a definition is installed.
        EXPECT_EQ(outcomes.last(), QStringLiteral("added ") + kP800Key);
        EXPECT_EQ(server.methodRequests().mid(before), c.requests);
        EXPECT_EQ(services.queues.last(), kP800Queue);
        // Read from the version file on disk. It moves on by three days only where the new file
        // was unpacked, which tells a real replacement from a mere request.
        EXPECT_EQ(MVXPrinterFileVersion::installedDate(folders.userFolder(), kP800.vendor, kP800.model, 0),
                  installed.addDays(c.definitionVersion).toUTC());
        EXPECT_EQ(installer().phase(kP800Key), MVXPrinterInstaller::Phase::Idle);
        // Takes the printer out again, so that the next case adds it anew.
        manager().removePrinterAt(0);
    }
    EXPECT_TRUE(QDir(folders.userFolder()).entryList({QStringLiteral(".printer-*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty())
        << "no download or unpacking folder is left behind";
}

// A queue the server refuses to make is no printer added: the install fails
// saying why, and no printer is configured.
TEST_F(MVXPrinterInstallerTest, AQueueTheServerRefusesFailsTheInstallSayingWhy)
{
    // A current definition and a 404 answer keep downloads out of the way, which leaves the
    // refused queue as the one cause of failure.
    installP800Definition(QDateTime::currentDateTimeUtc());
    server.route(kP800File, {404, {}, {}});
    services.refusing = true;
    installAndWait(kP800);
    EXPECT_EQ(outcomes.last(), QStringLiteral("failed ") + kP800Key);
    EXPECT_EQ(messages.last(),
              QStringLiteral("The printer could not be added: The print queue %1 could not be made: Forbidden").arg(kP800Queue));
    EXPECT_TRUE(manager().configuredPrinters().isEmpty());
}

TEST_F(MVXPrinterInstallerTest, WithoutADefinitionThePrinterFileIsFetchedAtOnce)
{
    const MVXPrinterInstaller::FoundPrinter pro500{QStringLiteral("CANON"), QStringLiteral("PRO-500 series"),
                                                   QStringLiteral("192.0.2.9"), {}};
    // No route is set for this file, so the download fails.
    installAndWait(pro500);
    // There is no HEAD request, because without an installed definition there is no date worth
    // asking for. The file name covers two models.
    EXPECT_EQ(server.methodRequests(), QStringList{"GET /download/folvio/printer/Canon_1000_500.zip"});
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("failed ") + MVXPrinterInstaller::keyOf(pro500)});
    EXPECT_TRUE(services.queues.isEmpty());

    // The same printer found twice while its file downloads is installed once.
    server.route(kP800File, {200, p800File(QDateTime::currentDateTimeUtc())});
    installer().install(kP800);
    // Called before the event loop can run again, so the first install is still under way and this
    // call has to join it instead of starting a second download.
    installer().install(kP800);
    EXPECT_NE(installer().phase(kP800Key), MVXPrinterInstaller::Phase::Idle);
    // One entry is the failure from above and the other this install. The request count below
    // would show a second download.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, 60000));
    EXPECT_EQ(outcomes.last(), QStringLiteral("added ") + kP800Key);
    EXPECT_EQ(server.methodRequests().count(QStringLiteral("GET ") + kP800File), 1);
    EXPECT_EQ(services.queues, QStringList{kP800Queue});

    // Two printers of one model fetch its file at once, each into a file of its own.
    std::filesystem::remove_all(std::filesystem::path(folders.userFolder().toStdString()) / "PrinterDefinitions");
    // Deleting the files is not enough, as the manager still holds what it loaded. Only after a
    // reload is the definition unknown, so that both installs have to fetch it.
    manager().loadPrinterDefinitions();
    waitForDefinitions();
    manager().removePrinterAt(0);
    // The same model at another address is a printer of its own, so it is not merged with the
    // install already running.
    const MVXPrinterInstaller::FoundPrinter other{kP800.vendor, kP800.model, QStringLiteral("192.0.2.88:631"), {}};
    installer().install(kP800);
    installer().install(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 4; }, 60000));
    // They end in either order.
    QStringList ends = outcomes.mid(2);
    ends.sort();
    EXPECT_EQ(ends, (QStringList{QStringLiteral("added ") + MVXPrinterInstaller::keyOf(other),
                                 QStringLiteral("added ") + kP800Key}));
    // One request from the install further up and one for each of the two printers.
    EXPECT_EQ(server.methodRequests().count(QStringLiteral("GET ") + kP800File), 3);
}

// An update whose definition does not load is refused before anything is
// replaced: the printer installed from the old files keeps its model.
TEST_F(MVXPrinterInstallerTest, AnUpdateWhoseDefinitionDoesNotLoadLeavesTheInstalledPrinterWorking)
{
    // Ten days old, so a server file dated now lies beyond the two days of slack and is fetched.
    installP800Definition(QDateTime::currentDateTimeUtc().addDays(-10));
    SupportFolderFixture::write(folders.userFolder(), QStringLiteral("Plugins/FolvioHTM.so"), "the working plug-in");
    // The first install runs without a download and therefore uses the old files, which have to
    // keep working through the failed updates below.
    server.route(kP800File, {404, {}, {}});
    installAndWait(kP800);
    ASSERT_EQ(outcomes.last(), QStringLiteral("added ") + kP800Key);

    const QByteArray definition = PrinterDefinitionFixtures::epsonDefinition();
    // The first definition is cut off in the middle and cannot be read as XML. The second is well
    // formed but describes a different model, so reading it without errors is not enough.
    const struct
    {
        const char *name;
        QByteArray definition;
        const char *cause;
    } cases[] = {
        {"cut short", definition.left(definition.size() / 2), "is damaged"},
        {"another model's",
         R"(<printer-data><printers><printer manufacturer="EPSON" model="SC-P600 Series"/></printers></printer-data>)",
         "does not describe the SC-P800 Series"},
    };
    // A second printer of the model finds the server's file newer.
    const MVXPrinterInstaller::FoundPrinter second{kP800.vendor, kP800.model, QStringLiteral("192.0.2.88:631"), {}};
    // Messages name the server by host and port, without the scheme.
    const QString loopback = QStringLiteral("127.0.0.1:%1").arg(server.url("/").port());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshot(folders.userFolder());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The zip also brings a plug-in with new content. If any entry were placed before the
        // definition had been checked, the snapshot comparison below would show the changed
        // plug-in.
        server.route(kP800File, {200,
                                 zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", c.definition},
                                           {kP800Version.toUtf8(), httpDate(now).toUtf8()},
                                           {"Plugins/FolvioHTM.so", "the new plug-in"}}),
                                 {{"Last-Modified", httpDate(now).toUtf8()}}});
        LogCapture logs;
        installAndWait(second);
        EXPECT_EQ(outcomes.last(), QStringLiteral("failed ") + MVXPrinterInstaller::keyOf(second));
        EXPECT_EQ(messages.last(),
                  QStringLiteral("The printer file of the EPSON SC-P800 Series from %1 could not be installed: The "
                                 "printer definition \"PrinterDefinitions/printer-Epson_SC-P800.xml\" %2. The file on "
                                 "the server is not usable; name another server in the setting "
                                 "MVXPreferencesPrinterServer or ask the server's keeper to mend it.")
                      .arg(loopback, QString::fromLatin1(c.cause)));
        EXPECT_EQ(snapshot(folders.userFolder()), before);

        // Loads again from disk, so the checks below rest on the files that were left there and
        // not on what the manager already held.
        manager().loadPrinterDefinitions();
        waitForDefinitions();
        // Stops here if the list has changed, as first() below needs an entry. It also shows that
        // the second printer was not added.
        ASSERT_EQ(manager().configuredPrinters().size(), 1);
        EXPECT_TRUE(manager().printerModelWithName(*manager().configuredPrinters().first()));
        EXPECT_TRUE(manager().unavailablePrinters().isEmpty());
    }
}

// A Canon model database that does not list the printer's model is refused
// as a definition that does not describe it is.
TEST_F(MVXPrinterInstallerTest, ACanonModelDatabaseWithoutTheModelIsRefused)
{
    const MVXPrinterInstaller::FoundPrinter largeFormat{QStringLiteral("CANON"), QStringLiteral("zAV6400"),
                                                        QStringLiteral("192.0.2.64"), {}};
    // The path comes from the catalogue, so the test does not repeat which file serves this model.
    // The zip has the database folder but no model list in it.
    server.route(MVXPrinterCatalog::printerDownloadUrl(largeFormat.vendor, largeFormat.model, 0).path(),
                 {200, zipBytes({{"QLNDB/notes.txt", "no models here"}})});
    LogCapture logs;
    installAndWait(largeFormat);
    EXPECT_EQ(outcomes.last(), QStringLiteral("failed ") + MVXPrinterInstaller::keyOf(largeFormat));
    EXPECT_TRUE(messages.last().contains(QStringLiteral("could not be installed: The Canon model database \"QLNDB\" "
                                                        "does not list the zAV6400.")))
        << messages.last().toStdString();
    // The refused database must not stay behind, or a later look into the folder would find a
    // database without the model.
    EXPECT_FALSE(QFileInfo::exists(QDir(folders.userFolder()).filePath(QStringLiteral("QLNDB"))));
}

// A printer file is placed whole or not at all: when one of its entries
// cannot take its place (here the media folder lies on another file system,
// which no rename reaches), those placed before it are put back.
TEST_F(MVXPrinterInstallerTest, AFileThatCannotBePlacedWholeLeavesTheInstalledFilesWhole)
{
    // On Linux /dev/shm is usually a file system in memory, apart from the one with the temporary
    // folders. A rename from one to the other fails.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/folvio-media-XXXXXX"));
    ASSERT_TRUE(QDir().mkpath(folders.userFolder()));
    // On a single file system the rename would succeed and the test would show nothing, so it is
    // skipped.
    if (!elsewhere.isValid() ||
        QStorageInfo(elsewhere.path()).rootPath() == QStorageInfo(folders.userFolder()).rootPath())
        GTEST_SKIP() << "no file system other than the support folder's at /dev/shm";
    // The link has to exist before the definition is installed, so that the version file is
    // written through it and ends up on the other file system.
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(folders.userFolder()).filePath(QStringLiteral("PrintMedia"))));
    installP800Definition(QDateTime::currentDateTimeUtc().addDays(-10));
    SupportFolderFixture::write(folders.userFolder(), QStringLiteral("Plugins/FolvioHTM.so"), "the working plug-in");
    // Made before the snapshots, so that loading the definitions lies outside the span they
    // compare.
    manager();
    const auto before = snapshot(folders.userFolder());
    // The first snapshot records the media folder as a link only, so its contents are taken
    // separately.
    const auto mediaBefore = snapshot(elsewhere.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    server.route(kP800File, {200, p800File(now), {{"Last-Modified", httpDate(now).toUtf8()}}});
    LogCapture logs;
    installAndWait(kP800);
    EXPECT_EQ(outcomes.last(), QStringLiteral("failed ") + kP800Key);
    // Only the fixed start is compared. It names no server, unlike the message about an unusable
    // file, because here the file was good and placing it failed.
    EXPECT_TRUE(messages.last().startsWith(
        QStringLiteral("The printer file of the EPSON SC-P800 Series could not be installed: Cannot replace ")))
        << messages.last().toStdString();
    EXPECT_EQ(snapshot(folders.userFolder()), before);
    EXPECT_EQ(snapshot(elsewhere.path()), mediaBefore);
}

// Installations run one at a time: threads that install one printer file
// into one support folder at once all succeed, as two downloads of one model
// do.
TEST(MVXPrinterFileArchive, InstallsOfOneFileAtOnceAllSucceed)
{
    QTemporaryDir root;
    const QString zip = SupportFolderFixture::write(root.path(), QStringLiteral("p800.zip"),
                                                    p800File(QDateTime::currentDateTimeUtc()));
    const QString support = root.filePath(QStringLiteral("Folvio"));
    constexpr int kThreads = 6;
    std::mutex failuresLock;
    QStringList failures;
    // The first round starts without a support folder, while the later ones replace files that are
    // already there.
    for (int round = 0; round < 20; ++round) {
        // Holds the threads back until all six have arrived, so that their installs overlap as
        // much as possible.
        std::latch start(kThreads);
        // A jthread joins when it is destroyed. The vector is declared after the latch and so goes
        // first, which means no thread can outlive the latch, and a round has ended before the
        // next begins.
        std::vector<std::jthread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                start.arrive_and_wait();
                const auto installed = MVXPrinterFileArchive::install(
                    zip, support, QStringLiteral("PrinterDefinitions/printer-Epson_SC-P800.xml"), {});
                if (!installed) {
                    // Several threads may fail at the same time, and a QStringList must not be
                    // changed by two of them at once.
                    const std::lock_guard<std::mutex> locked(failuresLock);
                    failures.append(installed.error().description);
                }
            });
        }
    }
    // Compared with an empty list, so that a failing test prints the descriptions. By now all
    // threads have been joined, and the list can be read without the lock.
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(QDir(support).entryList({QStringLiteral(".printer-*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    QFile plugin(QDir(support).filePath(QStringLiteral("Plugins/FolvioHTM.so")));
    ASSERT_TRUE(plugin.open(QIODevice::ReadOnly));
    EXPECT_EQ(plugin.readAll(), QByteArray("plug-in"));
}

// A printer kept while its model was unknown, installed again from the
// add-printer list: its model arrives, it rejoins as it was kept, and the
// install says it was added.
TEST_F(MVXPrinterInstallerTest, AKeptPrinterInstalledAgainRejoinsAndIsReportedAdded)
{
    const MVXPrinter kept(kP800.model, kP800.vendor, QStringLiteral("Default"), QStringLiteral("Studio"),
                          kP800.address, 0);
    // Stored before manager() is first called, since the manager reads its printers while it is
    // being made.
    defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey, QCborValue(QCborArray{kept.encode()}).toCbor());
    LogCapture logs;
    // No definition is on disk yet, so the stored printer is listed as unavailable and is not
    // lost.
    ASSERT_EQ(manager().unavailablePrinters().size(), 1);
    server.route(kP800File, {200, p800File(QDateTime::currentDateTimeUtc())});
    installAndWait(kP800);
    EXPECT_EQ(outcomes, QStringList{QStringLiteral("added ") + kP800Key}) << messages.join('\n').toStdString();
    ASSERT_EQ(manager().configuredPrinters().size(), 1);
    // The description was given to the stored printer alone, so it shows that this one came back
    // and no new one took its place.
    EXPECT_EQ(manager().configuredPrinters().first()->printerDescription(), QStringLiteral("Studio"));
    EXPECT_TRUE(manager().unavailablePrinters().isEmpty());
    // The queue is asked for once, even though the printer was already known.
    EXPECT_EQ(services.queues, QStringList{kP800Queue});
}

TEST_F(MVXPrinterInstallerTest, AHostilePrinterFileChangesNothing)
{
    installP800Definition(QDateTime::currentDateTimeUtc().addDays(-10));
    // A file of the user's own. One of the cases brings an entry with the same path, which must
    // not overwrite it.
    SupportFolderFixture::write(folders.userFolder(), QStringLiteral("PrintMedia/packages.plist"), "the user's list");
    const QByteArray definition = PrinterDefinitionFixtures::epsonDefinition();
    const QByteArray damaged = zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", definition},
                                      {"Plugins/FolvioHTM.so", "plug-in"}}, 1);
    // Where a second entry follows the right definition, that entry is what gets the file refused,
    // so a good definition does not let the rest through. In the last row the zip holds a
    // definition under another model's name, and the one expected is missing.
    const struct
    {
        const char *name;
        QByteArray file;
    } cases[] = {
        {"not a zip", QByteArray("<html>maintenance</html>")},
        {"damaged directory", damaged},
        {"climbs out", zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", definition},
                              {"../escaped.txt", "x"}})},
        {"a link", zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", definition},
                          {"Plugins/FolvioHTM.so", "/tmp/elsewhere.so", ZipEntry::Kind::Symlink}})},
        {"the package list", zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", definition},
                                    {"PrintMedia/packages.plist", "<plist/>"}})},
        {"a custom package", zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", definition},
                                    {"PrintMedia/Custom Rag.mediapkg/media.xml", "<x/>"}})},
        {"another top folder", zipBytes({{"PrinterDefinitions/printer-Epson_SC-P800.xml", definition},
                                      {"Scripts/run.sh", "x"}})},
        {"no definition", zipBytes({{"PrinterDefinitions/printer-Epson_SC-P600.xml", definition}})},
    };
    // Loading is done before the first snapshot, and the installed definition is known to the
    // manager from here on.
    manager();
    LogCapture logs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = snapshot(folders.userFolder());
        const QDateTime serverDate = QDateTime::currentDateTimeUtc();
        // Dated now, against ten days for the installed version, so the file really is downloaded
        // in each case and not passed over as current.
        server.route(kP800File, {200, c.file, {{"Last-Modified", httpDate(serverDate).toUtf8()}}});
        installAndWait(kP800);
        EXPECT_EQ(outcomes.last(), QStringLiteral("failed ") + kP800Key);
        EXPECT_FALSE(messages.last().isEmpty());
        // The list is not cleared between cases, so one queue asked for in any of them would fail
        // all later checks too.
        EXPECT_TRUE(services.queues.isEmpty());
        EXPECT_EQ(snapshot(folders.userFolder()), before);
        EXPECT_EQ(installer().phase(kP800Key), MVXPrinterInstaller::Phase::Idle) << "ready to try again";
    }
}

// A failed install names the server and the cause, and says what to do;
// only a failure that may pass by itself asks to try again.
TEST_F(MVXPrinterInstallerTest, FailuresNameTheServerTheCauseAndWhatToDo)
{
    // Kept for the whole test, so that connections to the port go on being refused while the cases
    // run.
    const RefusingPort closed;
    ASSERT_NE(closed.port(), 0);
    const QString refusing = QStringLiteral("http://127.0.0.1:%1").arg(closed.port());
    QTemporaryDir bundled;
    // Applies to the whole process, hence the reset at the end. The folder is empty, so the case
    // without a server finds no file there.
    MVXDownloadServers::setBundledFolder(bundled.path());
    const QString loopback = QStringLiteral("127.0.0.1:%1").arg(server.url("/").port());
    // Different path prefixes let one server play both cases: the setting carries the prefix, and
    // the printer file's path is added to it.
    server.route("/missing" + kP800File, {404, "<html>not here</html>"});
    server.route("/page" + kP800File, {200, "<html>maintenance</html>"});
    const QString what = QStringLiteral("The printer file of the EPSON SC-P800 Series ");
    // Names ending in .invalid are reserved and do not resolve, so the first row needs no network.
    // The last row differs in its wording: the download itself succeeded, so the message speaks of
    // installing and not of downloading.
    const struct
    {
        const char *name;
        QString server; // the setting; empty: none
        QString message;
    } cases[] = {
        {"unknown host", QStringLiteral("https://folvio-test.invalid"),
         what + "could not be downloaded from folvio-test.invalid: No server is known by the name "
                "folvio-test.invalid. Check the server's name in the setting MVXPreferencesPrinterServer and this "
                "computer's network connection."},
        {"refused", refusing,
         what + "could not be downloaded from " + refusing.mid(7) + ": Nothing answers at " + refusing.mid(7) +
             " (connection refused). Check that the server runs and that the setting MVXPreferencesPrinterServer "
             "names its address and port."},
        {"not on the server", server.origin() + "/missing",
         what + "could not be downloaded from " + loopback + ": The server has no such file (404). The server does "
                "not offer it: check that the setting MVXPreferencesPrinterServer names the right server."},
        {"not among the program's files", {},
         what + "could not be downloaded from the files Folvio brings (" + bundled.path() + "): The server has no "
                "such file (404). Folvio brings these files only for the printers its own stand-ins drive; for "
                "this one, name the maker's server in the setting MVXPreferencesPrinterServer."},
        {"damaged", server.origin() + "/page",
         what + "from " + loopback + " could not be installed: it is not a zip archive. The file on the server is "
                "not usable; name another server in the setting MVXPreferencesPrinterServer or ask the server's "
                "keeper to mend it."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text stands for no setting at all, so it is removed instead of being stored as
        // an empty value.
        if (c.server.isEmpty())
            platform::UserDefaults::standard().remove(MVXPrinterCatalog::MVXPreferencesPrinterServer);
        else
            platform::UserDefaults::standard().setValue(MVXPrinterCatalog::MVXPreferencesPrinterServer, c.server);
        LogCapture logs;
        installAndWait(kP800);
        EXPECT_EQ(outcomes.last(), QStringLiteral("failed ") + kP800Key);
        EXPECT_EQ(messages.last(), c.message);
    }
    MVXDownloadServers::setBundledFolder({});
}

// Without a server set, the printer files the program brings are read as a
// server's, through a file: URL: the file's date is the server's date.
TEST_F(MVXPrinterInstallerTest, WithoutAServerThePrinterFilesTheProgramBringsAreRead)
{
    // The fixture has set its loopback server, which would otherwise be used before the bundled
    // files.
    platform::UserDefaults::standard().remove(MVXPrinterCatalog::MVXPreferencesPrinterServer);
    QTemporaryDir bundled;
    MVXDownloadServers::setBundledFolder(bundled.path());
    // A minute back, so the date inside the zip differs from the modification time of the zip
    // itself and the two can be told apart below.
    const QDateTime made = QDateTime::currentDateTimeUtc().addSecs(-60);
    // Below the bundled folder the file lies under the same path as on a server.
    const QString zip = SupportFolderFixture::write(bundled.path(), "download/folvio/printer/Epson_SC-P800.zip",
                                                    p800File(made));
    installAndWait(kP800);
    EXPECT_EQ(outcomes.last(), QStringLiteral("added ") + kP800Key);
    // The version file holds whole seconds, so the milliseconds are taken off before comparing: a
    // time ending in 07.250 is expected back as 07.000.
    EXPECT_EQ(MVXPrinterFileVersion::installedDate(folders.userFolder(), kP800.vendor, kP800.model, 0),
              made.toUTC().addMSecs(-made.time().msec()));
    const QUrl url = MVXPrinterCatalog::printerDownloadUrl(kP800.vendor, kP800.model, 0);
    ASSERT_EQ(url, QUrl::fromLocalFile(zip));
    const auto date = MVXPrinterFileServer::modificationDateOfPrinterDriverAtURL(url);
    ASSERT_TRUE(date.has_value());
    // The date of a local file is its modification time, likewise cut to whole seconds to match
    // what an HTTP header could carry.
    EXPECT_EQ(*date, QFileInfo(zip).lastModified().toUTC().addMSecs(-QFileInfo(zip).lastModified().time().msec()));
    // A file that does not exist gives no date.
    EXPECT_FALSE(MVXPrinterFileServer::modificationDateOfPrinterDriverAtURL(
        QUrl::fromLocalFile(bundled.filePath("download/folvio/printer/Epson_SC-P600.zip"))));
    MVXDownloadServers::setBundledFolder({});
}

// The printer files the build makes are what the installer expects of a
// server: each model they serve installs from them, its model then known
// to the printer manager (the Canon large-format ones through the model
// database they bring), with media to print on and its default ink set.
TEST(MVXPrinterInstallerBundled, EveryModelTheProgramsPrinterFilesServeInstalls)
{
    SupportFolderFixture folders;
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    QueueRecorder services;
    MVXDownloadServers::setBundledFolder(QStringLiteral(FOLVIO_SERVER_FILES));
    // The two functions connect the manager to the model database: the first lists its model names
    // and the second makes a model for a printer.
    MVXManagePrinting manager(services, defaults,
                              {[] { return MVXCanonDatabase::sharedDatabase().modelNames(); },
                               &MVXPrinterModel::printerModelWithName});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager.isLoadingPrinterDefinitions(); }, 60000));
    MVXPrinterInstaller installer(manager, folders.userFolder(), QString());
    int inkType = 0;
    // The installer asks which ink a printer has. The answer is given at once and read through the
    // reference, so the loop below can set it for each case.
    installer.setInkQuestion([&](const auto &, std::function<void(int)> answer) { answer(inkType); });
    QStringList outcomes;
    QObject::connect(&installer, &MVXPrinterInstaller::printerAdded, [&](const QString &) { outcomes << "added"; });
    // The message itself becomes the outcome, so a failed comparison with "added" prints the
    // reason.
    QObject::connect(&installer, &MVXPrinterInstaller::installFailed,
                     [&](const QString &, const QString &message) { outcomes << message; });
    // One model appears twice with different ink types, since the ink type has a part in which
    // files are fetched.
    const struct
    {
        const char *vendor;
        const char *model;
        int inkType;
    } cases[] = {
        {"EPSON", "SC-P800 Series", 0}, {"EPSON", "SC-PX3V", 0},     {"EPSON", "SC-P5000 Series", 1},
        {"EPSON", "SC-P5000 Series", 2}, {"CANON", "PRO-1000 series", 0}, {"CANON", "zAV6400", 0},
        {"CANON", "zAV8300", 0},         {"CANON", "zAV8400", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + std::to_string(c.inkType));
        inkType = c.inkType;
        // The number of outcomes so far goes into the address, 10 for the first case and 11 for
        // the second, so the two entries of one model remain separate printers.
        const MVXPrinterInstaller::FoundPrinter found{QString::fromLatin1(c.vendor), QString::fromLatin1(c.model),
                                                      QStringLiteral("192.0.2.%1").arg(outcomes.size() + 10), {}};
        installer.install(found);
        // The phase returns to Idle after success and after failure, so the wait ends either way
        // and the outcome is judged afterwards.
        ASSERT_TRUE(QTest::qWaitFor([&] { return installer.phase(MVXPrinterInstaller::keyOf(found)) ==
                                                 MVXPrinterInstaller::Phase::Idle; },
                                    60000));
        ASSERT_EQ(outcomes.last(), "added");
        // New printers are appended, so the last one is the printer just installed.
        const std::shared_ptr<MVXPrinter> printer = manager.configuredPrinters().last();
        EXPECT_EQ(printer->printerModel(), QString::fromLatin1(c.model));
        const std::shared_ptr<MVXPrinterModel> model = manager.printerModelWithName(*printer);
        ASSERT_TRUE(model);
        EXPECT_FALSE(printer->sortedMediaTypes(model.get()).isEmpty());
        // It prints with the model's default ink set, whose profiles the media have.
        EXPECT_FALSE(printer->inkSetName(model.get()).isEmpty()) << printer->inkSet().toStdString();
    }
    MVXDownloadServers::setBundledFolder({});
}

TEST_F(MVXPrinterInstallerTest, ADownloadEndsWithItsInstaller)
{
    // The body does not end, so the download is certain to be running when the installer goes
    // away.
    server.route(kP800File, {200, QByteArray(4096, 'z'), {}, LoopbackHttpServer::Response::Length::Endless});
    installer().install(kP800);
    // Waits until the request has reached the server; destroying the installer earlier could miss
    // the download altogether.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.methodRequests().contains("GET " + kP800File); }, 60000));
    // Destruction has to stop the download, remove its temporary files and report neither success
    // nor failure.
    _installer.reset();
    EXPECT_TRUE(outcomes.isEmpty());
    EXPECT_TRUE(QDir(folders.userFolder()).entryList({QStringLiteral(".printer-*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
}

TEST_F(MVXPrinterInstallerTest, TheAddedPrinterGetsItsRawQueueOnTheLocalServer)
{
    // Fails instead of skipping, so a run without the private server cannot pass unnoticed.
    if (TestCupsServer::socketPath().isEmpty())
        GTEST_FAIL() << "CUPS_SERVER is not set: run this suite through ctest, which starts the private cupsd";
    // Real queues but no search on the network. The fixture's own manager and installer work with
    // the recorder, so this test makes its own pair.
    MVXCupsPrinterServices cups([] { return std::make_unique<FakeServiceBrowser>(); });
    MVXManagePrinting cupsManager(cups, defaults);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cupsManager.isLoadingPrinterDefinitions(); }, 60000));
    MVXPrinterInstaller cupsInstaller(cupsManager, folders.userFolder(), QString());
    bool added = false;
    // Only success is connected here, so a failed install shows up as the wait running out.
    QObject::connect(&cupsInstaller, &MVXPrinterInstaller::printerAdded, [&] { added = true; });
    server.route(kP800File, {200, p800File(QDateTime::currentDateTimeUtc())});

    // The process ID in the serial number gives separate runs different device addresses.
    const MVXPrinterInstaller::FoundPrinter usbP800{
        QStringLiteral("EPSON"), QStringLiteral("SC-P800 Series"),
        QStringLiteral("usb://EPSON/SC-P800%20Series?serial=install-%1").arg(QCoreApplication::applicationPid()), {}};
    cupsInstaller.install(usbP800);
    ASSERT_TRUE(QTest::qWaitFor([&] { return added; }, 60000));
    const QString queue = MVXPrinterInstaller::printerFor(usbP800, 0)->printingQueueName();
    // CUPS reports a state for a queue that exists, so the presence of this attribute shows that
    // the queue was made, and its absence below that it is gone.
    EXPECT_TRUE(MVXCupsQueues::printerDictionary(queue).contains(QStringLiteral("printer-state")));

    cupsManager.removePrinterAt(0);
    EXPECT_FALSE(MVXCupsQueues::printerDictionary(queue).contains(QStringLiteral("printer-state")));
}

TEST(MVXPrinterFileServer, PlainHttpGoesOnlyToThisMachine)
{
    // The same rules as the installer's downloads: https may go to any host, while plain http has
    // to name this machine, by address or as localhost. Other schemes are refused even for this
    // machine.
    const MVXURLDownload::Limits rules = MVXPrinterFileServer::limits();
    EXPECT_TRUE(MVXURLDownload::isAllowedLink(QUrl(QStringLiteral("https://www.kaleth.com/x.zip")), rules));
    EXPECT_TRUE(MVXURLDownload::isAllowedLink(QUrl(QStringLiteral("http://127.0.0.1:8080/x.zip")), rules));
    EXPECT_TRUE(MVXURLDownload::isAllowedLink(QUrl(QStringLiteral("http://localhost/x.zip")), rules));
    EXPECT_FALSE(MVXURLDownload::isAllowedLink(QUrl(QStringLiteral("http://www.kaleth.com/x.zip")), rules));
    EXPECT_FALSE(MVXURLDownload::isAllowedLink(QUrl(QStringLiteral("ftp://127.0.0.1/x.zip")), rules));
}
