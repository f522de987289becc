#include "printers/addprinter/MVXAddPrinterViewController.h"

#include "printers/addprinter/MVXFoundPrinterCVModel.h"
#include "printers/addprinter/MVXPrinterTileControls.h"
#include "printers/catalogue/MVXPrinterCatalog.h"
#include "printers/manager/MVXManagePrinting.h"
#include "printers/manager/MVXPrinterServices.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "platform/UserDefaults.h"

#include "LogCapture.h"
#include "HttpDate.h"
#include "LoopbackHttpServer.h"
#include "PrinterDefinitionFixtures.h"
#include "SupportFolderFixture.h"
#include "ZipWriter.h"

#include <QAbstractItemModelTester>
#include <QCborArray>
#include <QCborValue>
#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// Stands in for the system's printer services: adding and removing a queue succeed without doing
// anything, and starting a browse or a USB scan finds nothing. Network printers appear when a test
// calls resolve().
class DiscoveryServices final : public MVXPrinterServices
{
public:
    platform::Result<void> addPrintingQueue(const MVXPrinter &) override { return {}; }
    bool removePrintingQueue(const MVXPrinter &) override { return true; }
    void startBonjourBrowsing() override {}
    void scanUSBPrinters() override {}
    QList<QVariantMap> discoveredPrinters() const override { return resolved; }
    // Replaces the whole list, so a printer that should stay must be passed again. The list is
    // stored before the signal goes out, because a listener that asks discoveredPrinters() from
    // its slot must get the new one. Passing `resolved` itself announces an unchanged list.
    void resolve(const QList<QVariantMap> &printers)
    {
        resolved = printers;
        discoveredPrintersDidChange();
    }
    QList<QVariantMap> resolved;
};

// USB entries keep their URI under "ipv4", the same key that holds the address of a network
// printer, and they have no "adminurl".
QVariantMap usbPrinter(const QString &model, const QString &uri)
{
    return {{QStringLiteral("usb_MFG"), QStringLiteral("EPSON")}, {QStringLiteral("usb_MDL"), model},
            {QStringLiteral("ipv4"), uri}};
}

// The caller writes the parentheses around `product` itself, so that the table below can also try
// a product without them. A port in `address` ends up in the admin URL too.
QVariantMap bonjourPrinter(const QString &product, const QString &address)
{
    return {{QStringLiteral("product"), product}, {QStringLiteral("ipv4"), address},
            {QStringLiteral("adminurl"), QStringLiteral("http://%1/").arg(address)}};
}

// Names the SC-P600 and nothing more. The fixture does not write it to the support folder; tests
// serve it in a ZIP, so the model stays without its file until an install has fetched it.
const QByteArray kP600Definition =
    R"(<printer-data><printers><printer manufacturer="EPSON" model="SC-P600 Series"/></printers></printer-data>)";

// Reads the content model row by row, so a comparison with the result checks the order of the
// tiles as well as their names.
QStringList captions(const MVXModelledCollectionView &view)
{
    QStringList texts;
    for (int row = 0; row < view.content().rowCount(); ++row)
        texts << view.content().index(row).data(Qt::DisplayRole).toString();
    return texts;
}

// A panel over a printer manager with recorded discovery, the installer of a
// support folder with the SC-P800's definition, and a loopback printer-file
// server; the panel wakes Canon printers at a loopback socket.
class AddPrinterPanelTest : public ::testing::Test
{
protected:
    AddPrinterPanelTest()
    {
        // Goes into the process-wide settings, unlike the manager's own, which live in the
        // in-memory `defaults`. It is in place before start() builds the installer and the panel.
        platform::UserDefaults::standard().setValue(MVXPrinterCatalog::MVXPreferencesPrinterServer, server.origin());
        SupportFolderFixture::write(folders.userFolder(), QStringLiteral("PrinterDefinitions/printer-Epson_SC-P800.xml"),
                                    PrinterDefinitionFixtures::epsonDefinition());
        SupportFolderFixture::write(folders.userFolder(),
                                    QStringLiteral("PrinterDefinitions/printer-Epson_SC-P5000_Vio.xml"),
                                    PrinterDefinitionFixtures::epsonVioletDefinition());
        // Port 0 lets the system choose a free port; start() hands the chosen one to the panel.
        canonPrinter.bind(QHostAddress::LocalHost, 0);
    }
    ~AddPrinterPanelTest() override
    {
        // The panel was given references to the installer and the manager, and the installer one
        // to the manager, so the users go first. The manager follows with the members, still ahead
        // of the settings and services it was built on.
        panel.reset();
        installer.reset();
        // Without this, later tests in the same process would find the address of a server that is
        // gone.
        platform::UserDefaults::standard().remove(MVXPrinterCatalog::MVXPreferencesPrinterServer);
    }

    // Starts the manager (with `saved` printers in the settings) and the panel.
    void start(const QList<MVXPrinter> &saved = {})
    {
        // Saved printers are written before the manager exists, so that it finds them when it
        // starts. With none given, an empty array is stored.
        QCborArray records;
        for (const MVXPrinter &printer : saved)
            records.append(printer.encode());
        defaults.setValue(MVXManagePrinting::ConfiguredPrintersKey, QCborValue(records).toCbor());
        manager = std::make_unique<MVXManagePrinting>(services, defaults);
        // Definitions load in the background. The installer and the panel are built once the
        // manager knows its models, so that tiles are not judged against a half-loaded list.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !manager->isLoadingPrinterDefinitions(); }, 60000));
        installer = std::make_unique<MVXPrinterInstaller>(*manager, folders.userFolder(), QString());
        // The scan function returns `usb` as it is when called, so a test fills that list before
        // start().
        panel = std::make_unique<MVXAddPrinterViewController>(MVXAddPrinterViewController::Environment{
            *manager, *installer, [this] { return usb; }, QHostAddress::LocalHost, canonPrinter.localPort()});
        // Connected before the panel is shown, so a signal sent while it opens would be recorded
        // too and would show up in the comparisons of the whole list.
        QObject::connect(panel.get(), &MVXAddPrinterViewController::hasPrintersChanged,
                         [this](bool has) { hasPrintersSignals << has; });
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // The USB scan has come back.
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->foundPrintersView()->count() >= usb.size(); }, 20000));
    }

    SupportFolderFixture folders;
    LoopbackHttpServer server;
    DiscoveryServices services;
    QUdpSocket canonPrinter;
    // Kept in memory, so printers saved by one test reach neither the user's settings nor another
    // test.
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    QList<QVariantMap> usb;
    QList<bool> hasPrintersSignals;
    // The window the sheets are shown on; it outlives the panel.
    QMainWindow window;
    // Declared in the order they are built, after everything they refer to, since members are
    // destroyed from the last to the first.
    std::unique_ptr<MVXManagePrinting> manager;
    std::unique_ptr<MVXPrinterInstaller> installer;
    std::unique_ptr<MVXAddPrinterViewController> panel;
};

} // namespace

// Feeds single dictionaries to the static conversion, with no tile clicked. The manager is passed
// because the answer depends on which models it supports and which printers it already has.
TEST_F(AddPrinterPanelTest, FoundTilesFromDiscoveryDictionaries)
{
    // This URI ends in serial=1. The table offers the same model with serial=1, which gives no
    // tile, and with serial=2, which does: a printer counts as configured by its address, not by
    // its model.
    start({MVXPrinter(QStringLiteral("SC-P800 Series"), QStringLiteral("EPSON"), QStringLiteral("Default"),
                      QStringLiteral("Studio"), QStringLiteral("usb://EPSON/SC-P800?serial=1"), 0)});
    // A network product must hold vendor and model inside parentheses: "(EPSON SC-P800 Series)"
    // gives EPSON and "SC-P800 Series", while "(EPSON)" gives no tile. For USB a model that
    // repeats its vendor is shortened, so "EPSON SC-P600 Series" from EPSON becomes "SC-P600
    // Series".
    const struct
    {
        const char *name;
        QVariantMap printer;
        const char *vendor; // nullptr: no tile
        const char *model;
    } cases[] = {
        {"product", bonjourPrinter("(EPSON SC-P800 Series)", "192.0.2.9:631"), "EPSON", "SC-P800 Series"},
        {"product without (", bonjourPrinter("EPSON SC-P800 Series", "192.0.2.9:631"), nullptr, nullptr},
        {"product without model", bonjourPrinter("(EPSON)", "192.0.2.9:631"), nullptr, nullptr},
        {"unsupported product", bonjourPrinter("(EPSON SC-P900)", "192.0.2.9:631"), nullptr, nullptr},
        {"vendor prefix", usbPrinter("EPSON SC-P600 Series", "usb://EPSON/SC-P600"), "EPSON", "SC-P600 Series"},
        {"Canon prefix kept, unsupported",
         {{"usb_MFG", "Canon"}, {"usb_MDL", "Canon PRO-1000 series"}, {"ipv4", "usb://Canon/PRO-1000"}},
         nullptr, nullptr},
        {"configured here", usbPrinter("SC-P800 Series", "usb://EPSON/SC-P800?serial=1"), nullptr, nullptr},
        {"configured elsewhere", usbPrinter("SC-P800 Series", "usb://EPSON/SC-P800?serial=2"), "EPSON",
         "SC-P800 Series"},
        {"no address", usbPrinter("SC-P800 Series", QString()), nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto tile = MVXAddPrinterViewController::foundPrinterForDictionary(c.printer, *manager);
        // Compares presence first: a tile where none is expected fails here, as does a missing
        // one. Cases that rightly have no tile end at the `continue`.
        ASSERT_EQ(tile != nullptr, c.vendor != nullptr);
        if (!tile)
            continue;
        EXPECT_EQ(tile->vendor, QString::fromLatin1(c.vendor));
        EXPECT_EQ(tile->model, QString::fromLatin1(c.model));
        EXPECT_EQ(tile->description, QStringLiteral("%1 %2").arg(tile->vendor, tile->model));
        EXPECT_EQ(tile->ipAddress, c.printer.value("ipv4").toString());
        // A missing key reads as an empty string, so for the USB cases this demands a tile without
        // a Bonjour URL.
        EXPECT_EQ(tile->bonjourUrl, c.printer.value("adminurl").toString());
    }
}

// Follows one printer from the found list to the installed list and back, next to a saved printer
// that the manager cannot use. The steps build on each other: row numbers in the later clicks
// depend on what the earlier ones moved.
TEST_F(AddPrinterPanelTest, ListsFoundAndInstalledPrintersAndMovesThemOnInstallAndDelete)
{
    usb = {usbPrinter("SC-P600 Series", "usb://EPSON/SC-P600"), usbPrinter("SC-P800 Series", "usb://EPSON/SC-P800")};
    // No definition for this model is in the support folder, so the manager keeps the printer as
    // unavailable instead of configuring it.
    const MVXPrinter kept(QStringLiteral("Stylus Pro 4900"), QStringLiteral("EPSON"), QStringLiteral("Default"),
                          QStringLiteral("Old one"), QStringLiteral("192.0.2.40"), 0);
    start({kept});
    // Browsing resolves the network printers one after the other: one reload for both.
    services.resolve({bonjourPrinter("(EPSON SC-P800 Series)", "192.0.2.9:631")});
    // Repeats the first printer because the list is replaced, not extended.
    services.resolve({bonjourPrinter("(EPSON SC-P800 Series)", "192.0.2.9:631"),
                      bonjourPrinter("(EPSON SC-P600 Series)", "192.0.2.10:631")});
    // Two USB printers and two network printers make four tiles; a model found both ways is not
    // merged into one.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->foundPrintersView()->count() == 4; }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return canonPrinter.hasPendingDatagrams(); }, 20000));
    EXPECT_EQ(canonPrinter.receiveDatagram().data().size(), 47) << "Canon printers are woken once";
    // Checks the model's signals and indexes at each change from here on, so the install and the
    // deletions below run under it.
    QAbstractItemModelTester tester(&panel->foundPrintersView()->content());

    MVXModelledCollectionView &found = *panel->foundPrintersView();
    // Rows 0 and 1 are the USB printers, rows 2 and 3 the network ones, each pair in the reverse
    // of the order it was given in. Captions alone cannot tell the two SC-P600 tiles apart, hence
    // the address check on row 2.
    EXPECT_EQ(captions(found), (QStringList{"EPSON SC-P800 Series", "EPSON SC-P600 Series", "EPSON SC-P600 Series",
                                            "EPSON SC-P800 Series"}));
    EXPECT_EQ(static_cast<MVXFoundPrinterCVModel *>(found.itemAt(2))->ipAddress, QStringLiteral("192.0.2.10:631"));
    EXPECT_TRUE(panel->labelFound1()->isHidden());
    // The marker tells which models still need their printer file.
    EXPECT_TRUE(panel->foundTileControls(0)->downloadMarker()->isHidden());
    // The fixture wrote a definition for the SC-P800 in row 0 but none for the SC-P600 in row 1.
    EXPECT_FALSE(panel->foundTileControls(1)->downloadMarker()->isHidden());
    // The kept printer without a model: listed, dimmed, deletable; no printer configured yet.
    ASSERT_EQ(panel->installedPrintersView()->count(), 1);
    EXPECT_FALSE(panel->installedPrintersView()->itemAt(0)->isEnabled());
    // The hint for an empty list follows the rows shown, while hasPrinters() counts configured
    // printers: one unavailable printer hides the hint and still leaves hasPrinters() false.
    EXPECT_TRUE(panel->labelInstalled1()->isHidden());
    EXPECT_FALSE(panel->hasPrinters());

    // Installing the Bonjour SC-P800, whose definition is up to date.
    const QDateTime version(QDate::currentDate(), QTime(8, 0), Qt::UTC);
    // The version file on disk and the server's Last-Modified header carry the same time, so
    // nothing newer is on offer. The route has no ZIP in its body, and the install has to succeed
    // without one.
    SupportFolderFixture::write(folders.userFolder(),
                                QStringLiteral("PrintMedia/Epson Standard Media SC-P800.mediapkg/version.csv"),
                                httpDate(version).toUtf8());
    server.route(QStringLiteral("/download/folvio/printer/Epson_SC-P800.zip"),
                 {200, {}, {{"Last-Modified", httpDate(version).toUtf8()}}});
    QTest::mouseClick(panel->foundTileControls(3)->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->hasPrinters(); }, 20000));
    EXPECT_EQ(hasPrintersSignals, QList<bool>{true});
    // Configured printers come before unavailable ones. The first are captioned with vendor and
    // model, the others with their own description and a suffix.
    EXPECT_EQ(captions(*panel->installedPrintersView()),
              (QStringList{"EPSON SC-P800 Series", "Old one (unavailable)"}));
    // Gives pending events a turn before the found list is counted.
    QTest::qWait(0);
    EXPECT_EQ(found.count(), 3) << "the installed printer left the found list";

    // Deleting it brings it back; deleting the kept one forgets it.
    QTest::mouseClick(panel->installedTileControls(0)->actionButton(), Qt::LeftButton);
    EXPECT_FALSE(panel->hasPrinters());
    EXPECT_EQ(found.count(), 4);
    // With the SC-P800 deleted, the unavailable printer has moved up to row 0.
    QTest::mouseClick(panel->installedTileControls(0)->actionButton(), Qt::LeftButton);
    EXPECT_TRUE(manager->unavailablePrinters().isEmpty());
    EXPECT_EQ(panel->installedPrintersView()->count(), 0);
    EXPECT_FALSE(panel->labelInstalled1()->isHidden());
    EXPECT_FALSE(panel->labelInstalled2()->isHidden());
    // The `false` came with the deletion of the SC-P800. Forgetting the unavailable printer sends
    // no signal, as hasPrinters() was false already.
    EXPECT_EQ(hasPrintersSignals, (QList<bool>{true, false}));
}

// A printer kept while its model was unknown is installed again from its
// found tile: its printer file arrives and it rejoins the installed printers
// as it was kept, with no failure told.
TEST_F(AddPrinterPanelTest, InstallingAKeptPrinterAgainBringsItBack)
{
    // Same model and address as the printer discovered below, and its definition is not on disk,
    // so it starts out unavailable.
    const MVXPrinter kept(QStringLiteral("SC-P600 Series"), QStringLiteral("EPSON"), QStringLiteral("Default"),
                          QStringLiteral("Studio"), QStringLiteral("192.0.2.10:631"), 0);
    LogCapture logs;
    start({kept});
    QStringList failures;
    // Must follow start(), which creates the installer, and precede the click.
    QObject::connect(installer.get(), &MVXPrinterInstaller::installFailed,
                     [&](const QString &, const QString &message) { failures << message; });
    services.resolve({bonjourPrinter("(EPSON SC-P600 Series)", "192.0.2.10:631")});
    // A kept but unavailable printer does not hide its found tile, although a configured one with
    // the same address would. The tile is the way to install it again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->foundPrintersView()->count() == 1; }, 20000));
    EXPECT_EQ(captions(*panel->installedPrintersView()), QStringList{"Studio (unavailable)"});
    server.route(QStringLiteral("/download/folvio/printer/Epson_SC-P600.zip"),
                 {200, zipBytes({{"PrinterDefinitions/printer-Epson_SC-P600.xml", kP600Definition}})});

    QTest::mouseClick(panel->foundTileControls(0)->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->hasPrinters(); }, 30000));
    EXPECT_EQ(failures, QStringList());
    EXPECT_EQ(captions(*panel->installedPrintersView()), QStringList{"EPSON SC-P600 Series"});
    EXPECT_TRUE(panel->installedPrintersView()->itemAt(0)->isEnabled());
    ASSERT_EQ(manager->configuredPrinters().size(), 1);
    // The description was saved with the kept printer and is not part of the discovery entry, so
    // "Studio" shows that the old record was taken up again and not replaced by a new one.
    EXPECT_EQ(manager->configuredPrinters().first()->printerDescription(), QStringLiteral("Studio"));
    EXPECT_TRUE(manager->unavailablePrinters().isEmpty());
    QTest::qWait(0);
    EXPECT_EQ(panel->foundPrintersView()->count(), 0) << "the printer left the found list";
}

// The download belongs to the installer, not to a tile or the panel: it is started from a tile,
// the tile is rebuilt, the sheet is closed and the panel destroyed, and the printer must still
// arrive at the manager.
TEST_F(AddPrinterPanelTest, ADownloadGoesOnThroughReloadsAndAfterTheSheetHasClosed)
{
    start();
    services.resolve({bonjourPrinter("(EPSON SC-P600 Series)", "192.0.2.10:631")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->foundPrintersView()->count() == 1; }, 20000));
    server.route(QStringLiteral("/download/folvio/printer/Epson_SC-P600.zip"),
                 {200, zipBytes({{"PrinterDefinitions/printer-Epson_SC-P600.xml", kP600Definition}})});
    window.resize(800, 700);
    window.show();
    bool ended = false;
    // The block is called on closing. It captures `ended` by reference, which stays valid because
    // the sheet is closed further down in this test.
    panel->doModalSheetForWindow(&window, [&] {
        EXPECT_FALSE(ended) << "the end block runs once";
        ended = true;
    });
    ASSERT_NE(panel->modalWindow(), nullptr);
    EXPECT_EQ(panel->modalWindow()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->modalWindow()->height(), panel->height() + 50);
    EXPECT_TRUE(panel->closeButton()->isVisible());

    QTest::mouseClick(panel->foundTileControls(0)->actionButton(), Qt::LeftButton);
    // A change of the Bonjour list rebuilds the tiles: the new tile shows the download.
    services.resolve(services.resolved);
    // Rebuilds the tiles directly instead of waiting for the announced change, so the download is
    // still under way when the new tile is examined. The controls are fetched afterwards, since
    // the rebuild replaces the earlier ones.
    panel->reloadFoundPrinters();
    MVXPrinterTileControls &controls = *panel->foundTileControls(0);
    EXPECT_FALSE(controls.actionButton()->isEnabled());
    EXPECT_EQ(controls.actionButton()->text(), QStringLiteral("Downloading"));
    EXPECT_TRUE(controls.downloadMarker()->isHidden());

    QTest::mouseClick(panel->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(ended);
    EXPECT_FALSE(panel->modalWindow()->isVisible());
    // From here the installer and the manager carry on alone; the wait below lets the download
    // finish.
    panel.reset();
    ASSERT_TRUE(QTest::qWaitFor([this] { return manager->configuredPrinters().size() == 1; }, 30000));
    EXPECT_EQ(manager->configuredPrinters().first()->printerModel(), QStringLiteral("SC-P600 Series"));
}

// Saves a picture of the sheet for people to look at and checks the parts that show in it: hints,
// a progress bar and the violet badge.
TEST_F(AddPrinterPanelTest, SheetScreenshot)
{
    usb = {usbPrinter("SC-P600 Series", "usb://EPSON/SC-P600")};
    start({MVXPrinter(QStringLiteral("SC-P5000 Series"), QStringLiteral("EPSON"), QStringLiteral("Default"),
                      QStringLiteral("Violet P5000"), QStringLiteral("192.0.2.50"), MVXPrinterCatalog::VioletInk)});
    services.resolve({bonjourPrinter("(EPSON SC-P800 Series)", "192.0.2.9:631")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return panel->foundPrintersView()->count() == 2; }, 20000));
    window.resize(800, 700);
    window.show();
    panel->doModalSheetForWindow(&window, {});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel->modalWindow()));
    // Sets the busy state by hand, with no download running, so the bar stands at exactly 40 in
    // the picture.
    panel->foundTileControls(1)->showBusy(QStringLiteral("Downloading"), 40);
    QCoreApplication::processEvents();

    const QImage shot = panel->modalWindow()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/addprinter_sheet.png")));
    EXPECT_TRUE(panel->labelFound1()->isHidden());
    EXPECT_TRUE(panel->labelInstalled2()->isHidden());
    const QProgressBar *progress = panel->foundTileControls(1)->progressBar();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->value(), 40);
    EXPECT_FALSE(panel->foundTileControls(0)->progressBar()->isVisible());
    // The violet printer's picture carries the badge: violet where the plain picture has none.
    MVXModelledCollectionView &installed = *panel->installedPrintersView();
    // `picture` is what the view paints, with the badge drawn in; `plain` is the item's own
    // thumbnail without it.
    const QImage picture = installed.content().index(0).data(MVXCollectionContentModel::PictureRole).value<QImage>();
    const QImage plain = installed.itemAt(0)->thumbnail();
    ASSERT_FALSE(picture.isNull());
    int violet = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // Counts a pixel that differs from the plain picture and is clearly violet: blue more
            // than 40 above green, and red above green. Red 120, green 40, blue 200 counts, as 200
            // > 80 and 120 > 40; a grey of 90, 90, 90 does not.
            if (colour != plain.pixelColor(x, y) && colour.blue() > colour.green() + 40 && colour.red() > colour.green())
                ++violet;
        }
    }
    EXPECT_GT(violet, 20);
}
