/*
 * Runs the bridge on a loopback port and plays both sides of an import against it. ImportRun calls
 * importLightroomImages() on a worker thread, while the test thread fetches orders and reports
 * files through LightroomPlugin. The fixture holds what both sides share: the clock, the download
 * folder, and the alerts and notifications recorded so far. Those reach the lists through the GUI
 * thread's events, so the tests wait with calls that run events. An import is normally preceded by
 * start() and one wantImage(), which makes lightroomActive() true.
 */
#include "LightroomPlugin.h"

#include "window/lightroom/MVXLightroomExportSettings.h"
#include "window/lightroom/MVXLightroomImporter.h"

#include "IdleConnections.h"
#include "InChildProcess.h"
#include "LogCapture.h"
#include "platform/AlertPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/OwnedWorker.h"
#include "platform/UserDefaults.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

// Shown when an import cannot begin at all: its result is then nullopt, and no begin or end
// notification is posted.
const QString kPleaseStart =
    "Please start Lightroom and make sure, that the Folvio Exporter Plug-in is installed correctly!";
// An import that loses the plug-in shows this alert first and the next one after it; a report that
// names no usable image brings the next one alone.
const QString kLostConnection = "Lost connection to Lightroom. Please restart Lightroom and repeat the import!";
const QString kSomeImages = "Some images couldn't be imported from Lightroom!";

// An import on a thread of its own, as a drop runs it.
class ImportRun
{
public:
    // Starts the import at once. The bridge is captured by reference and has to outlive this
    // object; each identifier becomes one item under the key "idGlobal".
    ImportRun(MVXLightroomImporter &bridge, const QStringList &identifiers, QObject *document)
    {
        QList<QVariantMap> items;
        for (const QString &identifier : identifiers)
            items << QVariantMap{{"idGlobal", identifier}};
        // The worker holds a guarded pointer, which turns null if the document is destroyed on its
        // own thread before the import starts.
        const QPointer<QObject> notify(document);
        _thread.reset(QThread::create([this, &bridge, items, notify] {
            // The result is written before the atomic flag is set, so a thread that sees the flag
            // true may read the result without a lock.
            _result = bridge.importLightroomImages(items, notify);
            _done = true;
        }));
        _thread->start();
    }
    // Also covers a test that leaves early through an ASSERT: the thread writes to this object's
    // members, so it must be over before they are destroyed. Events run first, then the thread is
    // joined.
    ~ImportRun()
    {
        waitForDone();
        _thread->wait();
    }

    // Runs the GUI thread's events (the import's notifications and alerts)
    // until the import is over.
    bool waitForDone()
    {
        const bool done = QTest::qWaitFor([this] { return _done.load(); }, 30000);
        // What the import queued for the GUI thread before it ended
        // (notifications, alerts).
        QCoreApplication::sendPostedEvents();
        return done;
    }
    // To be read after waitForDone() has returned true. Nullopt means that the import did not
    // begin; an empty list means that it ran and brought no file.
    std::optional<QStringList> result() const { return _result; }

private:
    std::unique_ptr<QThread> _thread;
    std::atomic<bool> _done = false;
    std::optional<QStringList> _result;
};

// Writes a small JPEG at `path`, as the plug-in's export would.
QString writeImage(const QString &path, QColor colour = Qt::red)
{
    // The colour decides the contents, so two files written with different colours can be told
    // apart by their bytes.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path, "JPEG");
    return path;
}

// A file that cannot be opened reads as empty.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The member order matters here: plugin and bridge are declared last and so destroyed first, while
// the clock, the defaults and the folder that the bridge's environment refers to still exist.
class LightroomBridgeTest : public ::testing::Test
{
protected:
    LightroomBridgeTest()
    {
        defaults.registerDefaults(MVXLightroomExportSettings::registeredDefaults());
        // Two sibling folders: "downloads" is the one given to the bridge, "elsewhere" stands for
        // any place outside it.
        QDir(root.path()).mkpath("downloads");
        QDir(root.path()).mkpath("elsewhere");
        // Replaces the alert window for the whole process: the text is recorded, the test's hook
        // runs as if the alert were still open, and 0 is returned as the answer.
        platform::AlertPresenter::setPresenter([this](const platform::Alert &alert) {
            alerts << alert.messageText;
            if (duringAlert)
                duringAlert();
            return 0;
        });
        platform::NotificationCenter::defaultCenter().addObserver(
            &document, QString(), &document, [this](const platform::Notification &notification) {
                const QVariantMap info = notification.userInfo;
                // Progress is kept with three significant digits, so one third done is recorded as
                // "progress 0.333"; a notification without progress is recorded by its name.
                notifications << (info.contains("progress")
                                      ? "progress " + QString::number(info.value("progress").toFloat(), 'g', 3)
                                      : notification.name);
            });
    }
    // The presenter captures this fixture, so it has to go before the fixture does.
    ~LightroomBridgeTest() override { platform::AlertPresenter::setPresenter({}); }

    // Returns a fresh value that a test may change before it passes it to start(), for example
    // with a shorter poll interval.
    MVXLightroomImporter::Environment environment()
    {
        MVXLightroomImporter::Environment environment;
        // Port 0 lets the system pick a free port, so tests do not collide with each other or with
        // a running program.
        environment.ports = {0};
        // Time as the bridge sees it moves only when a test adds to `now`, so a minute's silence
        // costs no real minute.
        environment.clock = [this] { return QDateTime::fromMSecsSinceEpoch(now, Qt::UTC); };
        environment.downloadFolder = [this] { return downloads(); };
        environment.defaults = &defaults;
        return environment;
    }
    // Has to run before a test touches `bridge` or `plugin`, which are null until then. The port
    // is read after the server has started, since the system picks it only at that moment.
    void start(const MVXLightroomImporter::Environment &environment)
    {
        bridge = std::make_unique<MVXLightroomImporter>(environment);
        ASSERT_TRUE(bridge->startHTTPServer());
        plugin = std::make_unique<LightroomPlugin>(bridge->port());
    }

    QString downloads() const { return root.filePath("downloads"); }
    QString elsewhere() const { return root.filePath("elsewhere"); }
    // Hidden and system entries are listed too, so that a leftover under a hidden name, or a FIFO,
    // would not go unnoticed.
    QStringList downloaded() const { return QDir(downloads()).entryList(QDir::Files | QDir::Hidden | QDir::System); }

    QTemporaryDir root;
    platform::UserDefaults defaults{platform::UserDefaults::makeMemoryBackend()};
    // Atomic because the test changes it while an import on another thread is running.
    std::atomic<qint64> now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
    QObject document;
    QStringList alerts;
    // Optional; runs inside the alert presenter, so whatever it does happens while the alert
    // counts as open.
    std::function<void()> duringAlert;
    QStringList notifications;
    std::unique_ptr<MVXLightroomImporter> bridge;
    std::unique_ptr<LightroomPlugin> plugin;
};

// Pins down how requests are matched and answered: first with nothing waiting, then with one image
// waiting for each form of the request for work.
TEST_F(LightroomBridgeTest, AnswersThePluginsRequests)
{
    start(environment());
    EXPECT_FALSE(bridge->lightroomActive()) << "before the plug-in's first request";
    const LightroomPlugin::Reply nothingWaits = plugin->request("GET", "/wantImage");
    EXPECT_EQ(nothingWaits.status, 200);
    EXPECT_EQ(nothingWaits.contentType, "text/plain; charset=utf-8");
    EXPECT_EQ(nothingWaits.body, "no");
    EXPECT_TRUE(bridge->lightroomActive());

    const QString unknown = writeImage(QDir(elsewhere()).filePath("unknown.jpg"));
    struct Other
    {
        QByteArray verb;
        QString target;
        QByteArray body;
        QByteArray answer;
    };
    // Matching is case-sensitive and needs the whole prefix: "/wantimage" and "/want" get the
    // plain "no". "/imageReadyX" still counts as a report, even as a GET, and gets "ok".
    for (const Other &other : {Other{"GET", "/other", {}, "no"}, Other{"GET", "/", {}, "no"},
                               Other{"GET", "/wantimage", {}, "no"}, Other{"GET", "/want", {}, "no"},
                               Other{"POST", "/imageReady?guid=nobody", unknown.toUtf8(), "ok"},
                               Other{"GET", "/imageReadyX", {}, "ok"}}) {
        SCOPED_TRACE(other.target.toStdString());
        EXPECT_EQ(plugin->request(other.verb, other.target, other.body).body, other.answer);
    }
    EXPECT_TRUE(downloaded().isEmpty()) << "a report for no image of ours copies nothing";

    struct WantImage
    {
        QByteArray verb;
        QString target;
    };
    // A longer path, a query or another verb makes no difference as long as the path begins with
    // "/wantImage". Each form gets an import of its own to fetch.
    for (const WantImage &ask : {WantImage{"GET", "/wantImage"}, WantImage{"GET", "/wantImage?x=1"},
                                 WantImage{"GET", "/wantImageX"}, WantImage{"POST", "/wantImage"}}) {
        SCOPED_TRACE((ask.verb + " " + ask.target).toStdString());
        ImportRun run(*bridge, {"A1"}, &document);
        QByteArray order = "no";
        // nextOrder() always sends GET /wantImage, so the polling is written out here with the
        // verb and target under test.
        const auto orderCame = [&] { return (order = plugin->request(ask.verb, ask.target).body) != "no"; };
        ASSERT_TRUE(QTest::qWaitFor(orderCame, 30000));
        EXPECT_EQ(order, "A1\n" + downloads().toUtf8() + "\nJPEG\nsRGB\n100\n8\ncompressionMethod_ZIP\ndummy");

        // Answered "ok" like any report, but it must neither end the wait for "A1" nor copy its
        // file, as the folder listing below shows.
        EXPECT_EQ(plugin->imageReady("B2", unknown.toUtf8()), "ok") << "another image's report";
        const QString exported = writeImage(QDir(downloads()).filePath("A1.jpg"));
        EXPECT_EQ(plugin->imageReady("A1", exported.toUtf8()), "ok");
        ASSERT_TRUE(run.waitForDone());
        EXPECT_EQ(run.result(), QStringList{exported});
        EXPECT_EQ(downloaded(), QStringList{"A1.jpg"});
        // Empties the download folder, so that the next round's listing shows only what that round
        // left there.
        QFile::remove(exported);
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" / ").toStdString();
}

// One order is fetched and reported at a time; orders come in the sequence of the identifiers, and
// so do the resulting files.
TEST_F(LightroomBridgeTest, ThreeImagesComeBackAsThreeFilesWithTheirProgress)
{
    start(environment());
    plugin->wantImage();
    ImportRun run(*bridge, {"a", "b", "c"}, &document);
    QStringList exported;
    for (const QString identifier : {"a", "b", "c"}) {
        const QStringList order = plugin->nextOrder();
        ASSERT_EQ(order.size(), 8);
        EXPECT_EQ(order.first(), identifier);
        // The second line of an order names the folder to export to, so the file is written where
        // the bridge asked for it.
        exported << writeImage(QDir(order[1]).filePath(identifier + ".jpg"));
        EXPECT_EQ(plugin->imageReady(identifier, exported.last().toUtf8()), "ok");
    }
    ASSERT_TRUE(run.waitForDone());
    EXPECT_EQ(run.result(), exported);
    // Three images give four progress values, the number of images finished out of three: 0, 1/3,
    // 2/3 and 1, framed by one begin and one end.
    EXPECT_EQ(notifications, (QStringList{"MVXLightroomImportBegin", "progress 0", "progress 0.333",
                                          "progress 0.667", "progress 1", "MVXLightroomImportEnd"}));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" / ").toStdString();
}

TEST_F(LightroomBridgeTest, AFileOutsideTheDownloadFolderArrivesAsACopy)
{
    start(environment());
    plugin->wantImage();
    // Blue, and in place before the import: the green file of the same name reported later has to
    // give way to it.
    writeImage(QDir(downloads()).filePath("photo.jpg"), Qt::blue);
    QDir(root.path()).mkpath("Downloads");
    ASSERT_TRUE(QFile::link(downloads(), root.filePath("linked")));

    struct Row
    {
        const char *name;
        QString folder;
        QString fileName;
        // Where the import finds the file; empty: where it was reported.
        QString arrivesAs;
    };
    // The first two rows name files in the download folder, directly or through a link, and the
    // import returns the very path reported. The other two are copied in: "photo.jpg" becomes
    // "photo_1.jpg" because the name is taken, while "twin.jpg" keeps its name.
    const Row rows[] = {
        {"inTheDownloadFolder", downloads(), "new.jpg", {}},
        {"throughALinkToIt", root.filePath("linked"), "linked.jpg", {}},
        {"elsewhereUnderATakenName", elsewhere(), "photo.jpg", "photo_1.jpg"},
        {"inAFolderDifferingOnlyInCase", root.filePath("Downloads"), "twin.jpg", "twin.jpg"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ImportRun run(*bridge, {row.name}, &document);
        const QStringList order = plugin->nextOrder();
        ASSERT_EQ(order.size(), 8);
        const QString reported = writeImage(QDir(row.folder).filePath(row.fileName), Qt::green);
        // A private picture stays private in the download folder.
        ASSERT_EQ(::chmod(QFile::encodeName(reported).constData(), 0600), 0);
        EXPECT_EQ(plugin->imageReady(row.name, reported.toUtf8()), "ok");
        ASSERT_TRUE(run.waitForDone());
        const QString arrived = row.arrivesAs.isEmpty() ? reported : QDir(downloads()).filePath(row.arrivesAs);
        EXPECT_EQ(run.result(), QStringList{arrived});
        EXPECT_EQ(contentsOf(arrived), contentsOf(reported));
        EXPECT_TRUE(QFile::exists(reported)) << "copied, not moved";
        struct stat copy = {};
        ASSERT_EQ(::stat(QFile::encodeName(arrived).constData(), &copy), 0);
        // Holds for the copies as well as for the files left in place: the permission bits must be
        // those of the reported file, not the defaults for a new one.
        EXPECT_EQ(copy.st_mode & 0777, 0600u);
    }
    EXPECT_NE(contentsOf(QDir(downloads()).filePath("photo.jpg")), contentsOf(QDir(elsewhere()).filePath("photo.jpg")))
        << "the file already there is kept";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" / ").toStdString();
}

// Both imports share one bridge and one plug-in, so reports have to find their way by identifier
// alone.
TEST_F(LightroomBridgeTest, TwoImportsInFlightEachGetOnlyTheirOwnFiles)
{
    start(environment());
    plugin->wantImage();
    ImportRun first(*bridge, {"a1", "a2"}, &document);
    ImportRun second(*bridge, {"b1", "b2"}, &document);
    QList<QStringList> orders;
    // All four orders are fetched before any file is reported, so every image is outstanding at
    // once. The two imports may interleave in any way, which is why the identifiers are read from
    // the orders and not assumed.
    for (int i = 0; i < 4; ++i) {
        orders << plugin->nextOrder();
        ASSERT_EQ(orders.last().size(), 8);
    }
    // Reported last to first: each import takes its files in the order they came.
    std::map<QString, QString> files;
    for (auto order = orders.crbegin(); order != orders.crend(); ++order) {
        const QString identifier = order->first();
        files[identifier] = writeImage(QDir(downloads()).filePath(identifier + ".jpg"));
        EXPECT_EQ(plugin->imageReady(identifier, files[identifier].toUtf8()), "ok");
    }
    ASSERT_TRUE(first.waitForDone());
    ASSERT_TRUE(second.waitForDone());
    // If the orders came as a1, b1, a2, b2, the reports go b2, a2, b1, a1: this import gets a2 and
    // then a1. Any other interleaving gives the same, since a1 is ordered before a2.
    EXPECT_EQ(first.result(), (QStringList{files["a2"], files["a1"]}));
    EXPECT_EQ(second.result(), (QStringList{files["b2"], files["b1"]}));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(" / ").toStdString();
}

TEST_F(LightroomBridgeTest, ListensOnTheFirstFreePortOrNotAtAll)
{
    // A listening socket keeps its port occupied for as long as it exists, so the bridge must fail
    // on it and go on to the next entry.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    MVXLightroomImporter::Environment secondFree = environment();
    secondFree.ports = {taken.serverPort(), 0};
    start(secondFree);
    EXPECT_NE(bridge->port(), taken.serverPort());
    EXPECT_NE(bridge->port(), 0);
    EXPECT_EQ(plugin->request("GET", "/other").body, "no");

    QTcpServer alsoTaken;
    ASSERT_TRUE(alsoTaken.listen(QHostAddress::LocalHost, 0));
    MVXLightroomImporter::Environment noneFree = environment();
    noneFree.ports = {taken.serverPort(), alsoTaken.serverPort()};
    // A second bridge beside the one already running, which leaves `bridge` and its port
    // undisturbed.
    MVXLightroomImporter closed(noneFree);
    LogCapture log;
    EXPECT_FALSE(closed.startHTTPServer());
    EXPECT_EQ(closed.port(), 0);
    EXPECT_EQ(log.count("no port free"), 1);
    // Without a server no plug-in can ever have asked, so the import ends at once with the request
    // to start Lightroom; no notification means that it never began.
    ImportRun run(closed, {"A1"}, &document);
    ASSERT_TRUE(run.waitForDone());
    EXPECT_EQ(run.result(), std::nullopt);
    EXPECT_EQ(alerts, QStringList{kPleaseStart});
    EXPECT_TRUE(notifications.isEmpty());
}

// One image of each kind at the moment of silence: "a" is reported, "b" is ordered but not
// reported, "c" has not been ordered yet.
TEST_F(LightroomBridgeTest, AnImportThatLosesThePluginGivesUpAndLeavesNothingBehind)
{
    MVXLightroomImporter::Environment quick = environment();
    // The import has to notice the jump of the test's clock, so it looks every millisecond of real
    // time.
    quick.pollInterval = 1ms;
    start(quick);
    plugin->wantImage();
    ImportRun run(*bridge, {"a", "b", "c"}, &document);
    const QStringList first = plugin->nextOrder();
    const QStringList second = plugin->nextOrder();
    ASSERT_EQ(second.size(), 8);
    const QString found = writeImage(QDir(first[1]).filePath("a.jpg"));
    EXPECT_EQ(plugin->imageReady("a", found.toUtf8()), "ok");
    const QString late = writeImage(QDir(second[1]).filePath("b.jpg"));

    // The plug-in goes quiet for a minute; the bridge still answers while
    // the alert is up, and "c" no longer waits.
    QByteArray answeredDuringTheAlert;
    // Asks once, during the first alert; the later alerts find the answer already there. The
    // request blocks this thread, so it would hang if the bridge needed the GUI thread to reply.
    duringAlert = [&] {
        if (answeredDuringTheAlert.isEmpty())
            answeredDuringTheAlert = plugin->wantImage();
    };
    // One millisecond more than a minute, all at once.
    now += 60001;
    ASSERT_TRUE(run.waitForDone());
    // What arrived before the connection was lost is still delivered.
    EXPECT_EQ(run.result(), QStringList{found});
    EXPECT_EQ(alerts, (QStringList{kLostConnection, kSomeImages}));
    EXPECT_EQ(answeredDuringTheAlert, "no");
    EXPECT_EQ(notifications.last(), "MVXLightroomImportEnd");

    // "b" reported late is nobody's; a later import is not held up by it.
    EXPECT_EQ(plugin->imageReady("b", late.toUtf8()), "ok");
    alerts.clear();
    ImportRun later(*bridge, {"d"}, &document);
    EXPECT_EQ(plugin->nextOrder().value(0), "d");
    now += 60001;
    ASSERT_TRUE(later.waitForDone());
    // The import began and its only image was ordered but never reported: an empty list, not
    // nullopt.
    EXPECT_EQ(later.result(), QStringList{});
    EXPECT_EQ(alerts, (QStringList{kLostConnection, kSomeImages}));
}

// A window that closes while its drop's export runs cancels the export and
// waits for it: at once, while the export posts its first notifications, and
// once the export waits for the plug-in. The export waits neither for the GUI
// thread (its notifications and alerts are queued) nor for the plug-in, takes
// its image back and delivers nothing. In a child process, so that a
// regression fails instead of hanging the run.
TEST_F(LightroomBridgeTest, ClosingAWindowMidExportCancelsTheExport)
{
    // The number returned tells which check failed: 2 when the order for "A1" did not come, 3 when
    // a result was delivered after the cancel, 4 when the image was still on offer, 5 when an
    // alert appeared. Zero means that all of them held.
    const auto closed = inChildProcess([this] {
        MVXLightroomImporter::Environment quick = environment();
        quick.pollInterval = 1ms;
        quick.timeout = std::chrono::hours(1); // only the cancel ends the export
        start(quick);
        plugin->wantImage();
        // The first round closes right after the start; the second does so only once the plug-in
        // has fetched the order, when the export is sure to be waiting for a report.
        for (const bool exportWaits : {false, true}) {
            bool delivered = false;
            auto drop = std::make_unique<platform::OwnedWorker>(QStringLiteral("Import Lightroom images"), &document);
            drop->start(
                [this](const platform::OwnedWorker::IsCancelled &isCancelled) {
                    return bridge->importLightroomImages({{{"idGlobal", "A1"}}}, &document, isCancelled);
                },
                [&delivered](const std::optional<QStringList> &) { delivered = true; });
            if (exportWaits && plugin->nextOrder().value(0) != "A1")
                return 2;
            // Destroying the worker stands for closing the window: it cancels and waits while this
            // thread runs no events, so an export that needed the GUI thread would hang here.
            drop.reset();
            // Whatever was queued for this thread is run now, so that a late delivery would show
            // in `delivered` before it is checked.
            QCoreApplication::sendPostedEvents();
            if (delivered)
                return 3;
            // An image that the cancelled export left behind would be handed out here, and its
            // order would also upset the next round.
            if (plugin->wantImage() != "no")
                return 4;
        }
        return alerts.isEmpty() ? 0 : 5;
    }, 30);
    EXPECT_EQ(closed, 0);
}

// Sends the refused requests twice, before the plug-in has been heard of and again while an image
// waits, since they must change nothing in either state.
TEST_F(LightroomBridgeTest, RequestsThatAreNotThePluginsAreRefused)
{
    start(environment());
    const QByteArray port = QByteArray::number(bridge->port());
    struct Row
    {
        const char *name;
        QByteArray verb;
        QString target;
        QByteArray body;
        LightroomPlugin::Headers headers;
        int status;
    };
    // The Host header must carry the address together with the port, and an Origin header is
    // refused even when it names the bridge itself. The last target is 65,547 characters long and
    // gets 414, not 403.
    const Row rows[] = {
        {"foreignHost", "GET", "/wantImage", {}, {{"Host", "attacker.example:" + port}}, 403},
        {"hostWithoutThePort", "GET", "/wantImage", {}, {{"Host", "127.0.0.1"}}, 403},
        {"anOrigin", "GET", "/wantImage", {}, {{"Origin", "http://127.0.0.1:" + port}}, 403},
        {"aCrossSiteFetch", "GET", "/wantImage", {}, {{"Sec-Fetch-Site", "cross-site"}}, 403},
        {"oversizedTarget", "GET", "/wantImage?" + QString(64 * 1024, 'x'), {}, {}, 414},
    };
    const auto refuseAll = [&] {
        for (const Row &row : rows) {
            SCOPED_TRACE(row.name);
            // A capture for each row, so that the single log entry counted belongs to that
            // request.
            LogCapture log;
            const LightroomPlugin::Reply reply = plugin->request(row.verb, row.target, row.body, row.headers);
            EXPECT_EQ(reply.status, row.status);
            EXPECT_TRUE(reply.body.isEmpty());
            EXPECT_EQ(log.count("refused a request"), 1);
        }
    };
    refuseAll();
    EXPECT_FALSE(bridge->lightroomActive()) << "refused requests are no sign of the plug-in";

    plugin->wantImage();
    ImportRun run(*bridge, {"A1"}, &document);
    // Two notifications, the begin and the first progress, show that the import is under way
    // before the refused requests are repeated.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications.size() == 2; }, 30000));
    refuseAll();
    // Several of the refused requests were for "/wantImage"; had one of them been served, it would
    // have used up this order.
    EXPECT_EQ(plugin->nextOrder().value(0), "A1") << "the image still waits for the plug-in";
    const QString exported = writeImage(QDir(downloads()).filePath("A1.jpg"));
    plugin->imageReady("A1", exported.toUtf8());
    ASSERT_TRUE(run.waitForDone());
    EXPECT_EQ(run.result(), QStringList{exported});
}

// A request that its head already refuses is answered at once and its
// connection closed, its body never read: a client that announces a body of
// 1.5 GiB gets its answer without sending a byte of it.
TEST_F(LightroomBridgeTest, RefusesOnTheHeadBeforeAnyBody)
{
    start(environment());
    const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(bridge->port()) + "\r\n";
    const QByteArray post = "POST /imageReady?guid=a HTTP/1.1\r\n";
    const QByteArray huge = "Content-Length: 1610612736\r\n";
    // Heads are written out as raw bytes, since an HTTP client would not send two lengths or a
    // missing request line. The last row has no empty line at its end: its filler of 82,944 bytes
    // has to be refused before the head is complete.
    const struct
    {
        const char *name;
        QByteArray head;
        const char *status;
    } rows[] = {
        {"a foreign host", post + "Host: attacker.example\r\n" + huge + "\r\n", "403"},
        {"an origin", post + host + "Origin: http://attacker.example\r\n" + huge + "\r\n", "403"},
        {"a body over the cap", post + host + huge + "\r\n", "413"},
        {"a body in chunks", post + host + "Transfer-Encoding: chunked\r\n\r\n", "400"},
        {"two lengths", post + host + "Content-Length: 5\r\nContent-Length: 6\r\n\r\n", "400"},
        {"no request line", "hello\r\n" + host + "\r\n", "400"},
        {"a head without end", "GET /wantImage HTTP/1.1\r\n" + host + "X-Filler: " + QByteArray(81 * 1024, 'a'), "431"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, bridge->port());
        ASSERT_TRUE(client.waitForConnected(5000));
        client.write(row.head);
        client.flush();
        // The client sends nothing after the head and does not close, so the connection ends in
        // time only if the bridge closes it.
        const bool closed = client.waitForDisconnected(10000);
        EXPECT_TRUE(closed) << "the bridge waits for a body it refuses";
        // The bytes received before the close can still be read. The space after the number makes
        // sure that the whole status code is compared.
        EXPECT_TRUE(client.readAll().startsWith(QByteArray("HTTP/1.1 ") + row.status + ' '));
        EXPECT_EQ(log.count("refused a request"), 1);
    }
    EXPECT_FALSE(bridge->lightroomActive());
}

// Peers that connect and say nothing, or too little, are cut off at the end
// of their time, and the oldest goes when the bridge is full: 2,000 of them
// from another process leave the program its descriptors and the plug-in its
// answers.
TEST_F(LightroomBridgeTest, IdlePeersCannotKeepTheProgramsDescriptors)
{
    MVXLightroomImporter::Environment limited = environment();
    // A small limit of connections and a short time for each, so that both ways of cutting off a
    // peer happen within the test.
    limited.connections = {4, 200ms};
    start(limited);
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, bridge->port());
    ASSERT_TRUE(slow.waitForConnected(5000));
    // Stops in the middle of a header name, so the head never becomes complete although some bytes
    // did arrive.
    slow.write("GET /wantImage HTTP/1.1\r\nHo");
    EXPECT_TRUE(slow.waitForDisconnected(10000)) << "a head that never ends is cut off";

    IdleConnections idle(bridge->port(), 2000);
    // Not all 2,000 need to get through; more than half is crowd enough to press on the limit.
    EXPECT_GT(idle.waitUntilOpened(), 1000);
    QList<std::shared_ptr<QFile>> files;
    // The list keeps all hundred files open at once, which works only while the process still has
    // descriptors to spare.
    for (int n = 0; n < 100; ++n) {
        files << std::make_shared<QFile>(writeImage(QDir(elsewhere()).filePath(QStringLiteral("%1.jpg").arg(n))));
        ASSERT_TRUE(files.last()->open(QIODevice::ReadOnly)) << "file " << n;
    }
    // Connections of the crowd still arriving may end the plug-in's first
    // ones: it asks again, as it does every few seconds anyway.
    EXPECT_TRUE(QTest::qWaitFor([&] { return plugin->wantImage() == "no"; }, 30000));
    EXPECT_TRUE(bridge->lightroomActive());
}

// For each kind of unusable path the import must end normally, with an empty result and one alert,
// and leave nothing in the download folder.
TEST_F(LightroomBridgeTest, AReportNamingNoImageFileImportsNothing)
{
    start(environment());
    plugin->wantImage();
    const QString real = writeImage(QDir(elsewhere()).filePath("real.jpg"));
    // The link leads to a proper picture, so it is the link itself that has to be turned down, not
    // its contents.
    ASSERT_TRUE(QFile::link(real, QDir(elsewhere()).filePath("link.jpg")));
    QDir(elsewhere()).mkpath("folder.jpg");
    const QString fifo = QDir(elsewhere()).filePath("fifo.jpg");
    // Nobody writes to this FIFO, so a plain blocking open for reading would hang the import.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QFile text(QDir(elsewhere()).filePath("notes.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no picture here");
    text.close();

    struct Row
    {
        const char *name;
        QByteArray body;
    };
    // The relative path names a file that does exist in "elsewhere", but without its folder. The
    // last two rows are a body that is not valid UTF-8 and an empty one.
    const Row rows[] = {
        {"aLink", QDir(elsewhere()).filePath("link.jpg").toUtf8()},
        {"aFolder", QDir(elsewhere()).filePath("folder.jpg").toUtf8()},
        {"aFifo", fifo.toUtf8()},
        {"noImage", text.fileName().toUtf8()},
        {"aRelativePath", "real.jpg"},
        {"aMissingFile", QDir(elsewhere()).filePath("missing.jpg").toUtf8()},
        {"notUtf8", "/tmp/\xff\xfe.jpg"},
        {"nothing", {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        alerts.clear();
        ImportRun run(*bridge, {row.name}, &document);
        EXPECT_EQ(plugin->nextOrder().value(0), row.name);
        // The plug-in hears "ok" whatever the path is worth; the failure shows in the import's
        // result and alert.
        EXPECT_EQ(plugin->imageReady(row.name, row.body), "ok");
        ASSERT_TRUE(run.waitForDone());
        EXPECT_EQ(run.result(), QStringList{});
        EXPECT_EQ(alerts, QStringList{kSomeImages});
        EXPECT_TRUE(downloaded().isEmpty());
    }
    EXPECT_EQ(contentsOf(real), contentsOf(QDir(elsewhere()).filePath("link.jpg"))) << "the link's file untouched";
    EXPECT_TRUE(QFileInfo(QDir(elsewhere()).filePath("folder.jpg")).isDir());
}

} // namespace
