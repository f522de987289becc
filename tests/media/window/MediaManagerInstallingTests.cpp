/*
 * Drives the media manager window end to end against an HTTP server on the loopback interface,
 * with alerts answered by a hook in place of a dialog. A test first sets up the server's routes,
 * the switched-off media and the queued answers, because choosing the Available tab starts the
 * fetch at once. It then waits for the transfers, works the panes, tabs and buttons, and compares
 * the rows, the recorded alerts, the requested paths and the stored settings. The printers, the
 * server and the recorded alerts live in the fixture, while the presenter and the user defaults
 * are process-wide and are put back in its destructor.
 */
#include "media/window/MVXMediaManagerWindowController.h"

#include "editing/MVXWindowActions.h"
#include "media/downloads/MVXMediaLoader.h"
#include "media/downloads/MVXProgress.h"
#include "media/manager/MVXMediaPackageManager.h"
#include "media/manager/MVXPropertyList.h"
#include "media/window/DHCircularProgressView.h"
#include "media/window/MVXMediaListPane.h"
#include "media/window/MVXMediaTableModel.h"
#include "printers/manager/MVXPrinter.h"
#include "printers/support/MVXDownloadServers.h"
#include "scene/MVXScheduler.h"
#include "widgets/collection/MVXModelledCollectionView.h"
#include "widgets/controls/MVXConfigurableScrollView.h"

#include "ConfiguredPrintersFixture.h"
#include "LoopbackHttpServer.h"
#include "QtPrinters.h"
#include "ZipWriter.h"

#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shared by the routes and by requests(), which cuts this prefix off again, so expectations can
// name short paths such as "Baryta.zip".
const QString kBase = QStringLiteral("/download/folvio/media/");

// A media XML of one media `type` titled `title`.
QByteArray offeredMediaXml(const QString &type, const QString &title)
{
    // The two-argument arg() fills both markers in one pass, so a title that itself held "%1"
    // would be left as it is.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<media-types>
 <media-type name="%1">
  <title>%2</title>
  <quality-settings name="Normal"/>
 </media-type>
</media-types>
)")
        .arg(type, title)
        .toUtf8();
}

// A package archive "<id>.mediapkg" with that media XML, meant for every printer.
QByteArray packageZip(const QString &id, const QByteArray &mediaXml)
{
    // Every entry sits in a folder named after the id; the refusal test looks for that same folder
    // name in the local package directory.
    const QByteArray folder = id.toUtf8() + ".mediapkg/";
    return zipBytes({{folder + "media.xml", mediaXml},
                     {folder + "compatible_printers.csv", "*;*"},
                     {folder + "color_workflow_type.csv", "*"}});
}

// One entry of packages.plist. The id yields the zip and media paths, which must match what
// routePackage() serves: "Baryta" gives "Baryta.zip" and "Baryta/media.xml". The name differs from
// the id ("Baryta paper"), so a message shows which of the two it uses. The vendor is fixed; tests
// vary the model to decide whether the package fits.
QVariantMap serverEntry(const QString &id, int version, const QString &model)
{
    return {{"id", id},
            {"name", id + " paper"},
            {"version", version},
            {"compatiblePrinters", QVariantList{QVariantMap{{"vendor", "Epson"}, {"model", model}}}},
            {"zip", id + ".zip"},
            {"media", id + "/media.xml"}};
}

class MediaManagerInstallingTest : public ::testing::Test
{
protected:
    MediaManagerInstallingTest()
    {
        // The address is taken from the running server because its port is known only at run time.
        platform::UserDefaults::standard().setValue(MVXMediaPackageManager::MVXPreferencesMediaServer,
                                                    server.origin());
        // Answers each alert synchronously: the callback runs before the presenter returns, so no
        // test has to close a dialog. The text and the kind are appended together, which keeps
        // both lists in step.
        platform::AlertPresenter::setSheetPresenter(
            [this](const platform::Alert &alert, QObject *, std::function<void(int)> answered) {
                alerts.append(alert.messageText);
                alertKinds.append(alert.kind);
                // Queued answers are used from the front; with none left, the alert gets 0, the
                // same value the update test queues as its OK.
                answered(answers.isEmpty() ? 0 : answers.takeFirst());
            });
        studio = printers.addP800();
        controller = std::make_unique<MVXMediaManagerWindowController>(printers.manager(), &scheduler);
    }
    // The controller goes first, while the printers, the scheduler and the alert lists still
    // exist. The presenter captures this fixture and would outlive it, so it is replaced before
    // the members are destroyed. The server setting would otherwise carry over into later tests.
    ~MediaManagerInstallingTest() override
    {
        controller.reset();
        platform::AlertPresenter::setSheetPresenter({});
        platform::UserDefaults::standard().remove(MVXMediaPackageManager::MVXPreferencesMediaServer);
    }

    // An empty list still produces a valid property list with status 200. That differs from
    // setting no route, which the failed-list test uses to get a 404.
    void routeList(const QVariantList &packages)
    {
        server.route(kBase + "packages.plist", {200, MVXPropertyList::write(QVariantMap{{"packages", packages}})});
    }
    // The same XML is served twice: alone, for listing what a package offers, and inside the
    // archive, for installing it. A test can therefore tell from the requested path which of the
    // two steps took place.
    void routePackage(const QString &id, const QString &type, const QString &title)
    {
        server.route(kBase + id + "/media.xml", {200, offeredMediaXml(type, title)});
        server.route(kBase + id + ".zip", {200, packageZip(id, offeredMediaXml(type, title))});
    }
    // Writes the whole map under the key, with this one print queue in it, so a second call
    // replaces the first. Call it before the window is shown, so that the listing sees it.
    void switchOff(const QStringList &types)
    {
        printers.defaults().setValue(MVXPrinter::DisabledPrintMediaKey,
                                     QVariantMap{{studio->printingQueueName(), types}});
    }
    // A missing key or queue gives an empty list, since each conversion of an invalid QVariant
    // yields an empty value.
    QStringList switchedOff()
    {
        return printers.defaults()
            .value(MVXPrinter::DisabledPrintMediaKey)
            .toMap()
            .value(studio->printingQueueName())
            .toStringList();
    }
    // The server's paths asked for, below the media folder.
    QStringList requests()
    {
        QStringList paths;
        // Cuts by length without comparing the prefix: the first 23 characters go, whatever they
        // are.
        for (const QString &path : server.requests())
            paths.append(path.mid(kBase.size()));
        return paths;
    }

    // Returns void because the ASSERT macros leave a function with a plain return. The fixed size
    // keeps the layout the same for clicks and the screenshot.
    void show()
    {
        controller->window()->resize(760, 560);
        controller->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(controller->window()));
    }
    // Keeps the event loop running so that replies can be delivered, and returns at once if
    // nothing is loading. qWaitFor gives up after its default timeout, which then fails the
    // assertion.
    void waitForTransfers()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !controller->currentlyLoadingData(); }));
    }
    // Changing the tab is what starts the fetch, so routes, switched-off media and answers must be
    // in place before this call.
    void showAvailable()
    {
        show();
        controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::AvailableTab);
        waitForTransfers();
    }

    MVXMediaListPane &available() { return *controller->availablePane(); }
    MVXMediaListPane &installed() { return *controller->installedPane(); }

    // Names come in tile order, so comparing with a list also checks how the makers are sorted.
    static QStringList makers(MVXMediaListPane &pane)
    {
        QStringList names;
        for (qsizetype position = 0; position < pane.tileCount(); ++position)
            names << pane.tileAt(position)->vendor();
        return names;
    }
    // Every media row of every maker: "[x] title" or "[ ] title".
    static QStringList mediaRows(MVXMediaListPane &pane)
    {
        QStringList rows;
        for (qsizetype position = 0; position < pane.tileCount(); ++position) {
            for (const auto &row : pane.tileAt(position)->categorizedMediaTypes()) {
                // Group rows stand among the media rows in the same list and would add headings to
                // the result.
                if (!row->isGroup())
                    rows << (row->isSelected() ? "[x] " : "[ ] ") + row->title();
            }
        }
        return rows;
    }
    // Checks the row titled `title` through the available table, as a click on its box does.
    void check(const QString &title)
    {
        for (qsizetype position = 0; position < available().tileCount(); ++position) {
            // The table shows the media of the selected maker, so each tile is selected before its
            // rows are searched. The tile holding the match stays selected.
            available().selectItemAtIndex(position);
            QAbstractItemModel &model = *available().tableView()->model();
            for (int row = 0; row < model.rowCount(); ++row) {
                if (model.index(row, 0).data().toString() == title) {
                    // Goes through the model's check-state role rather than setting the row
                    // object, so the model's own handling of a check runs too, including what
                    // enables the install action.
                    ASSERT_TRUE(model.setData(model.index(row, 0), Qt::Checked, Qt::CheckStateRole));
                    return;
                }
            }
        }
        // Reached when no maker lists the title; a match returns from inside the loops.
        FAIL() << "no row " << title.toStdString();
    }

    QTemporaryDir scratch;
    LoopbackHttpServer server;
    ConfiguredPrintersFixture printers;
    // Handed to the controller so that a test can run its delayed work with flush() instead of
    // waiting for real time to pass.
    MVXScheduler scheduler{platform::NotificationCenter::defaultCenter()};
    std::shared_ptr<MVXPrinter> studio;
    std::unique_ptr<MVXMediaManagerWindowController> controller;
    // Declared after the controller, so plain member destruction would remove these lists first;
    // the destructor resets the controller explicitly to avoid that order.
    QStringList alerts;
    QList<platform::Alert::Kind> alertKinds;
    QList<int> answers;
};

// Switching printers while the available media are on their way: the
// answers for the printer no longer shown are dropped, so that its media are
// never listed (and then installed) for the printer shown.
TEST_F(MediaManagerInstallingTest, AnswersForAPrinterNoLongerShownAreDropped)
{
    const auto canon = printers.addCanon();
    routeList({serverEntry("ForP800", 1, "SC-P800 Series")});
    routePackage("ForP800", "P8MA", "P800 Matte");
    show();
    // The P800 is made current before the tab is opened, so the fetch that follows is for it.
    controller->setCurrentPrinter(studio);
    controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::AvailableTab);
    bool switched = false;
    QStringList shownForCanon;
    // The predicate also acts: it is polled between rounds of event handling, and the first poll
    // that sees the P800's media request switches the printer. That places the switch between the
    // request and the handling of its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // The P800's media are asked for: the Canon's tile is chosen before they arrive.
        if (!switched && requests().contains(QStringLiteral("ForP800/media.xml"))) {
            controller->setCurrentPrinter(canon);
            switched = true;
        }
        // Rows are gathered on every poll after the switch, so a wrong listing that shows up
        // briefly and then vanishes is still caught.
        if (switched)
            shownForCanon += mediaRows(available());
        // Idle is not enough to stop: the loaders must be gone as well, so that no late answer can
        // arrive after the checks below.
        return switched && !controller->currentlyLoadingData() &&
               controller->findChildren<MVXMediaLoader *>().isEmpty();
    }));
    EXPECT_EQ(controller->currentPrinter(), canon);
    EXPECT_FALSE(shownForCanon.join(u'|').contains(QStringLiteral("P800 Matte"))) << qPrintable(shownForCanon.join(u'|'));
    // The one package on the server is for the P800, so the Canon must end up with an empty list.
    EXPECT_TRUE(mediaRows(available()).isEmpty());
}

TEST_F(MediaManagerInstallingTest, OffersTheFittingPackagesMediaBesideTheSwitchedOffOnesOfTheSameMaker)
{
    switchOff({"HPR"});
    // Printer models compare ignoring case; the violet-ink variant and other
    // models are not offered.
    routeList({serverEntry("Baryta", 1, "sc-p800 SERIES"), serverEntry("Violet_Vio", 1, "SC-P800 Series Vio"),
               serverEntry("Other", 1, "SC-P900")});
    // All three packages get working routes, so a package absent from the requests was filtered
    // out by its list entry and did not merely fail to load.
    routePackage("Baryta", "HPB", "Hahnemühle Photo Baryta");
    routePackage("Violet_Vio", "HVV", "Hahnemühle Violet");
    routePackage("Other", "HOT", "Hahnemühle Other");
    showAvailable();
    // Stays attached while check() edits the model below; in Fatal mode a broken model rule aborts
    // the run instead of logging a warning.
    QAbstractItemModelTester tester(available().tableView()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The exact list shows that offering a package needs its media XML but not its zip, and that
    // unfitting packages cost no request.
    EXPECT_EQ(requests(), (QStringList{"packages.plist", "Baryta/media.xml"}));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    // The maker is spelled "Hahnemuehle" although the titles use the umlaut. Both media share one
    // tile, though one comes from the server and the other from the switched-off list.
    EXPECT_EQ(makers(available()), QStringList{"Hahnemuehle"});
    EXPECT_EQ(mediaRows(available()), (QStringList{"[ ] Hahnemühle Photo Baryta", "[ ] Hahnemühle Photo Rag"}));
    EXPECT_EQ(available().current(), available().tileAt(0));
    // With no row checked there is nothing to install; checking one row is enough to enable the
    // action.
    EXPECT_FALSE(controller->actions().action(MVXCommand::InstallMedia)->isEnabled());
    check("Hahnemühle Photo Rag");
    EXPECT_TRUE(controller->actions().action(MVXCommand::InstallMedia)->isEnabled());

    // The progress display goes a second after the transfers.
    EXPECT_TRUE(controller->loadMessageView()->isVisible());
    // Runs the delayed hiding now instead of waiting the second.
    scheduler.flush();
    EXPECT_FALSE(controller->loadMessageView()->isVisible());
}

TEST_F(MediaManagerInstallingTest, InstallingOnlySwitchedOffMediaFetchesNothingAndSwitchesThemOn)
{
    // Two media of different makers are off and one is checked, so the test can see that the other
    // stays off.
    switchOff({"HPR", "EPGL"});
    // The list may be empty but must arrive: without it the switched-off media are not shown.
    routeList({});
    showAvailable();
    ASSERT_EQ(makers(available()), (QStringList{"Epson", "Hahnemuehle"}));
    check("Hahnemühle Photo Rag");
    // Counted after the listing is done, so any request made by the installation would raise it.
    const int asked = server.requests().size();
    MVXPrinter::reloadMediaTypes();

    controller->installMediaButton()->click();

    EXPECT_EQ(server.requests().size(), asked);
    // Switching on means removing the type from the stored list: HPR is gone, while EPGL, which
    // was not checked, remains.
    EXPECT_EQ(switchedOff(), QStringList{"EPGL"});
    EXPECT_EQ(controller->tabView()->currentIndex(), MVXMediaManagerWindowController::InstalledTab);
    EXPECT_TRUE(makers(installed()).contains("Hahnemuehle"));
}

TEST_F(MediaManagerInstallingTest, InstallingAPackageDownloadsUnpacksAndListsItsMedia)
{
    switchOff({"HPR"});
    routeList({serverEntry("Baryta", 1, "SC-P800 Series")});
    routePackage("Baryta", "HPB", "Hahnemühle Photo Baryta");
    showAvailable();
    check("Hahnemühle Photo Baryta");

    controller->installMediaButton()->click();
    // Checked before any event is processed: the action is disabled as soon as the click has
    // started the download, so a second installation cannot begin on top of it.
    EXPECT_FALSE(controller->actions().action(MVXCommand::InstallMedia)->isEnabled());
    waitForTransfers();

    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    EXPECT_EQ(requests().last(), "Baryta.zip");
    EXPECT_TRUE(controller->mediaPackageManager()->localPackageForID("Baryta").has_value());
    // HPR was offered beside the package but not checked, so installing must leave it switched off
    // and out of the installed rows.
    EXPECT_EQ(switchedOff(), QStringList{"HPR"});
    EXPECT_EQ(controller->tabView()->currentIndex(), MVXMediaManagerWindowController::InstalledTab);
    EXPECT_TRUE(mediaRows(installed()).contains("[ ] Hahnemühle Photo Baryta"));
    EXPECT_FALSE(mediaRows(installed()).contains("[ ] Hahnemühle Photo Rag"));
}

// A package whose own printer list leaves out the printer it is installed
// for is refused, the message naming the package, the server and both
// printers; nothing of it is installed.
TEST_F(MediaManagerInstallingTest, APackageForAnotherPrinterIsRefusedNamingBoth)
{
    // The server's entry claims the SC-P800 while the archive's own list names the SC-P600. The
    // package is therefore offered, and the mismatch comes to light only once the zip has been
    // fetched.
    routeList({serverEntry("Baryta", 1, "SC-P800 Series")});
    const QByteArray mediaXml = offeredMediaXml("HPB", "Hahnemühle Photo Baryta");
    server.route(kBase + "Baryta/media.xml", {200, mediaXml});
    server.route(kBase + "Baryta.zip", {200, zipBytes({{"Baryta.mediapkg/media.xml", mediaXml},
                                                       {"Baryta.mediapkg/compatible_printers.csv",
                                                        "EPSON;SC-P600 Series"},
                                                       {"Baryta.mediapkg/color_workflow_type.csv", "*"}})});
    showAvailable();
    check("Hahnemühle Photo Baryta");

    controller->installMediaButton()->click();
    waitForTransfers();

    ASSERT_EQ(alerts.size(), 1);
    const std::string alert = alerts[0].toStdString();
    // The port varies from run to run and is filled in from the server. Comparing the start alone
    // leaves room for further text after the sentence.
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("The media package \"Baryta paper\" from 127.0.0.1:%1 could not be "
                                                    "installed: It is for the EPSON SC-P600 Series, not for the EPSON SC-P800 Series.")
                                         .arg(server.url("/").port())))
        << alert;
    EXPECT_EQ(alertKinds, QList<platform::Alert::Kind>{platform::Alert::Kind::Warning});
    EXPECT_FALSE(controller->mediaPackageManager()->localPackageForID("Baryta").has_value());
    // Checked on disk as well as in the manager, so that an unpacked folder left behind would be
    // noticed.
    EXPECT_FALSE(QDir(controller->mediaPackageManager()->localBaseURL()).exists("Baryta.mediapkg"));
}

// Without a media server set, the packages the program brings are the
// server's: those for the SC-P800 are offered and install.
TEST_F(MediaManagerInstallingTest, WithoutAServerTheProgramsOwnPackagesAreOfferedAndInstall)
{
    // Takes effect although the controller already exists, so the setting has to be read when the
    // list is fetched, not at construction.
    platform::UserDefaults::standard().remove(MVXMediaPackageManager::MVXPreferencesMediaServer);
    MVXDownloadServers::setBundledFolder(QStringLiteral(FOLVIO_SERVER_FILES));
    showAvailable();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    EXPECT_EQ(mediaRows(available()), (QStringList{"[ ] Folvio Stand-in Baryta", "[ ] Folvio Stand-in Cotton Rag"}));
    check("Folvio Stand-in Baryta");

    controller->installMediaButton()->click();
    waitForTransfers();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    // The package is looked up by its id, which differs from the title of the medium that was
    // checked.
    EXPECT_TRUE(controller->mediaPackageManager()->localPackageForID("Folvio Fine Art SC-P800").has_value());
    EXPECT_TRUE(mediaRows(installed()).contains("[ ] Folvio Stand-in Baryta"));
    // The bundled folder is static state, not part of the fixture, so it is reset here for the
    // tests that follow.
    MVXDownloadServers::setBundledFolder({});
}

TEST_F(MediaManagerInstallingTest, UpdatesAreInstalledOnOkAndNotOfferedAgain)
{
    // Version 1 installed, version 2 on the server.
    controller->window();
    MVXMediaPackageManager &packages = *controller->mediaPackageManager();
    // Puts version 1 in place from a local archive, without a request that would disturb the list
    // compared below. The version comes from the entry passed in, as the archive holds none.
    ASSERT_TRUE(packages.unzipMediaPackage(
        PackagePlistEntry(serverEntry("Baryta", 1, "SC-P800 Series")),
        [this] {
            const QString path = QDir(scratch.path()).filePath("Baryta.zip");
            writeZip(path, {{"Baryta.mediapkg/media.xml", offeredMediaXml("HPB", "Hahnemühle Photo Baryta")}});
            return path;
        }()));
    routeList({serverEntry("Baryta", 2, "SC-P800 Series")});
    routePackage("Baryta", "HPB", "Hahnemühle Photo Baryta");
    // Answers the one question about updates with OK.
    answers = {0};
    showAvailable();
    // The list is fetched again after the update.
    ASSERT_TRUE(QTest::qWaitFor([this] { return requests().count("packages.plist") == 2; }));
    // Seeing the second request does not mean its answer has been handled, so the transfers are
    // awaited once more.
    waitForTransfers();

    // No media XML is asked for: the package is already installed, so it is updated rather than
    // offered. The second list again says version 2, which now equals the local one, so the single
    // alert stays the only one.
    EXPECT_EQ(requests(), (QStringList{"packages.plist", "Baryta.zip", "packages.plist"}));
    EXPECT_EQ(alerts, QStringList{"There are updates for your installed packages available. "
                                  "Should the updates be installed?"});
    EXPECT_EQ(packages.localPackageForID("Baryta")->value("version").toInt(), 2);
}

TEST_F(MediaManagerInstallingTest, AFailedListIsReportedOnceWithItsStatusAndTheTabsWaitForTheTransfer)
{
    // No route is set, so the list request ends in a 404. HPR is switched off so that the empty
    // pane further down means something: with a list, it would be shown.
    switchOff({"HPR"});
    show();
    controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::AvailableTab);
    // While the list is on its way the tabs stay and nothing can be installed.
    ASSERT_TRUE(controller->currentlyLoadingData());
    EXPECT_FALSE(controller->actions().action(MVXCommand::InstallMedia)->isEnabled());
    QTabBar &tabs = *controller->tabView()->tabBar();
    // A real click goes through the tab bar's mouse handling, which setCurrentIndex() would
    // bypass.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    EXPECT_EQ(controller->tabView()->currentIndex(), MVXMediaManagerWindowController::AvailableTab);
    EXPECT_TRUE(controller->loadMessageView()->isVisible());
    EXPECT_EQ(controller->downloadDescriptionLabel()->text(), "Loading list of certified Folvio media packages");
    waitForTransfers();

    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("The list of media packages could not be downloaded from 127.0.0.1:"))
        << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains("404")) << alerts[0].toStdString();
    EXPECT_EQ(alertKinds, QList<platform::Alert::Kind>{platform::Alert::Kind::Warning});
    // Without the list the switched-off media are not listed either.
    EXPECT_EQ(available().tileCount(), 0);

    // The same click that was refused during the transfer now works, so the lock is released after
    // a failure too.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(0).center());
    EXPECT_EQ(controller->tabView()->currentIndex(), MVXMediaManagerWindowController::InstalledTab);
    // Opening the tab again must not repeat the alert; whether the list is asked for again is left
    // open here.
    controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::AvailableTab);
    waitForTransfers();
    EXPECT_EQ(alerts.size(), 1);
}

TEST_F(MediaManagerInstallingTest, DroppedZipFilesInstallTheirPackages)
{
    const QString zip = QDir(scratch.path()).filePath("Baryta.zip");
    ASSERT_TRUE(writeZip(zip, {{"Baryta.mediapkg/media.xml", offeredMediaXml("HPB", "Hahnemühle Photo Baryta")},
                               {"Baryta.mediapkg/compatible_printers.csv", "*;*"},
                               {"Baryta.mediapkg/color_workflow_type.csv", "*"}}));
    const QString text = QDir(scratch.path()).filePath("notes.txt");
    // Leaves an empty file behind: the temporary QFile closes at the end of the statement.
    QFile(text).open(QIODevice::WriteOnly);
    const QString folder = QDir(scratch.path()).filePath("folder.zip");
    // A directory whose name ends in ".zip", so looking at the suffix alone would wrongly accept
    // it.
    QDir().mkpath(folder);
    show();
    controller->tabView()->setCurrentIndex(MVXMediaManagerWindowController::InstalledTab);
    MVXConfigurableScrollView *scrollView = available().scrollView();

    struct Case
    {
        const char *name;
        QList<QUrl> urls;
        bool accepted;
    };
    // One usable zip is enough for a drag to be accepted, even beside a file that is not usable.
    const Case cases[] = {
        {"only a text file", {QUrl::fromLocalFile(text)}, false},
        {"a web link", {QUrl("http://192.0.2.1/Baryta.zip")}, false},
        {"a folder", {QUrl::fromLocalFile(folder)}, false},
        {"a zip with another file", {QUrl::fromLocalFile(text), QUrl::fromLocalFile(zip)}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drags reach a scroll view through its viewport.
        for (QWidget *target : {installed().scrollView()->viewport(), scrollView->viewport()}) {
            // The event keeps a pointer to the data, so the data is declared first and outlives
            // it.
            QMimeData data;
            data.setUrls(c.urls);
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &enter);
            // Acceptance counts only with the copy action: the drag offers copy and link, and the
            // view has to choose copy.
            EXPECT_EQ(enter.isAccepted() && enter.dropAction() == Qt::CopyAction, c.accepted);
        }
    }

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(text), QUrl::fromLocalFile(zip)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    // A drag enter comes before the drop, as in a real drag.
    QCoreApplication::sendEvent(installed().scrollView()->viewport(), &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(installed().scrollView()->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Checked without waiting: the installation from a local file is complete when the drop event
    // returns.
    EXPECT_TRUE(controller->mediaPackageManager()->localPackageForID("Baryta").has_value());
    EXPECT_TRUE(mediaRows(installed()).contains("[ ] Hahnemühle Photo Baryta"));
}

TEST_F(MediaManagerInstallingTest, ScreenshotOfADownloadUnderWay)
{
    show();
    // The progress is driven by hand, so the window shows a running transfer without any network
    // traffic and at a fixed fraction.
    MVXProgress &progress = controller->sessionProgress();
    progress.setLocalizedDescription("Loading media package \"Baryta paper\"");
    // The total is set before the completed count, so that 4 of 10 gives the fraction 0.4 checked
    // below.
    progress.setTotalUnitCount(10);
    progress.setCompletedUnitCount(0);
    progress.setCompletedUnitCount(4);
    // A click on another tab is refused while the transfer runs.
    QTabBar &tabs = *controller->tabView()->tabBar();
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(MVXMediaManagerWindowController::AvailableTab).center());
    EXPECT_EQ(controller->tabView()->currentIndex(), MVXMediaManagerWindowController::InstalledTab);

    QWidget &window = *controller->window();
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(FOLVIO_BUILD_DIR "/media_manager_downloading.png")));
    // The ring of the progress figure (36 × 36 at the view's lower left) is
    // filled from 12 o'clock to 0.4 of the way round.
    DHCircularProgressView &view = *controller->progressView();
    EXPECT_DOUBLE_EQ(view.currentValue(), 0.4);
    // Half of 36 is 18, so the centre lies 18 in from the left and 18 up from the bottom, mapped
    // to the window because the picture is of the whole window.
    const QPoint centre = view.mapTo(&window, QPoint(18, view.height() - 18));
    const QColor ring = QColor::fromRgbF(0.128f, 0.569f, 0.983f);
    QString marks;
    // Samples the middle of each quarter. A fraction of 0.4 reaches 4.8 on the clock face, so 1.5
    // and 4.5 lie inside the filled part and 7.5 and 10.5 outside, giving "xx..".
    for (const double clock : {1.5, 4.5, 7.5, 10.5}) {
        const double angle = clock / 12.0 * 2.0 * M_PI;
        // The angle runs clockwise from the top and y grows downwards, hence the sine for x and
        // the negated cosine for y. At 1.5 the offset is (11, -11), as 16 × 0.707 rounds to 11.
        const QPoint at = centre + QPoint(int(std::lround(16 * std::sin(angle))), int(std::lround(-16 * std::cos(angle))));
        // Positions are in logical pixels but the image is in device pixels, so they are scaled;
        // at a ratio of 2 the point moves to twice its coordinates.
        const QColor colour = shot.pixelColor(at * shot.devicePixelRatio());
        // A tolerance of 6 per channel absorbs rounding and colour conversion in the grab.
        marks += std::abs(colour.red() - ring.red()) <= 6 && std::abs(colour.blue() - ring.blue()) <= 6 ? u'x' : u'.';
    }
    EXPECT_EQ(marks, "xx..");
    EXPECT_EQ(controller->downloadDescriptionLabel()->text(), "Loading media package \"Baryta paper\"");

    // Reaching the total ends the loading state at once, while the progress display stays until
    // the delayed hiding is flushed.
    progress.setCompletedUnitCount(10);
    EXPECT_FALSE(controller->currentlyLoadingData());
    scheduler.flush();
    EXPECT_FALSE(controller->loadMessageView()->isVisible());
}

} // namespace
