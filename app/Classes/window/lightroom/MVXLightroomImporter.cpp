#include "window/lightroom/MVXLightroomImporter.h"

#include "media/downloads/MVXDownloadThread.h"
#include "window/lightroom/MVXLightroomExportSettings.h"
#include "window/lightroom/MVXLightroomHTTPServer.h"
#include "window/lightroom/MVXLightroomReportedFile.h"

#include "platform/AlertPresenter.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>

namespace {

// The web page the exporter plug-in can be downloaded from.
const QString kPluginWebPage = QStringLiteral("https://www.kaleth.com/lightroom-plugin/");

// Whether an import still waits for its images; shared by the import and
// every item of it, which it tells apart from other imports' items.
using Import = std::shared_ptr<std::atomic<bool>>;

struct Item
{
    Import import;
    QString identifier;
    std::optional<QString> path;
};

QString text(const char *source)
{
    return QCoreApplication::translate("MVXLightroomImporter", source);
}

// Shows the alerts, one after the other, on the GUI thread, without waiting
// for them: the GUI thread may be waiting for the import (a window that
// closes waits for the work of its drops).
void showAlerts(QList<platform::Alert> alerts)
{
    if (alerts.isEmpty())
        return;
    platform::performAfterDelay(
        [alerts = std::move(alerts)] {
            for (const platform::Alert &alert : alerts)
                platform::AlertPresenter::runModal(alert);
        },
        0);
}

platform::Alert okAlert(const QString &message, const QString &informative = {})
{
    return {message, informative, {text("OK")}};
}

void dropAbandoned(QList<Item> &items)
{
    items.removeIf([](const Item &item) { return !*item.import; });
}

void removeItemsOf(const Import &import, QList<Item> &items)
{
    items.removeIf([&import](const Item &item) { return item.import == import; });
}

} // namespace

// What the server thread and the imports share; imports hold it too, so an
// import outlives the bridge safely.
struct MVXLightroomImporter::State
{
    std::chrono::milliseconds pollInterval;
    std::chrono::milliseconds timeout;
    std::function<QDateTime()> clock;

    std::atomic<bool> serverRunning = false;
    // Milliseconds since 1970 of the plug-in's last request; 0 until its first.
    std::atomic<qint64> lastPoll = 0;

    QMutex settingsLock; // guards settings and folder
    MVXLightroomExportSettings settings;
    QString folder;

    QMutex waitingLock; // guards waiting
    QList<Item> waiting;
    QMutex loadingLock; // guards loading
    QList<Item> loading;
    QMutex finishedLock; // guards finished; finishedChanged goes with it
    QList<Item> finished;
    QWaitCondition finishedChanged;

    qint64 now() const { return clock().toMSecsSinceEpoch(); }
    bool active() const { return serverRunning && now() - lastPoll < timeout.count(); }
    bool pluginGone() const { return now() - lastPoll > timeout.count(); }

    std::pair<MVXLightroomExportSettings, QString> exportSettings()
    {
        const QMutexLocker lock(&settingsLock);
        return {settings, folder};
    }

    // --- The plug-in's side, on the server thread.

    QByteArray answer(const MVXLightroomRequest &request)
    {
        lastPoll = now();
        switch (request.kind) {
        case MVXLightroomRequest::Kind::WantImage:
            return nextOrder().value_or(QStringLiteral("no")).toUtf8();
        case MVXLightroomRequest::Kind::ImageReady:
            importedImage(request.identifier, request.path);
            return "ok";
        default:
            return "no";
        }
    }

    // Hands the first waiting image to the plug-in: its export order.
    std::optional<QString> nextOrder()
    {
        Item item;
        {
            const QMutexLocker lock(&waitingLock);
            if (waiting.isEmpty())
                return std::nullopt;
            item = waiting.takeFirst();
        }
        const auto [orderSettings, orderFolder] = exportSettings();
        QDir().mkpath(orderFolder);
        const QString order = orderSettings.orderFor(item.identifier, orderFolder);
        const QMutexLocker lock(&loadingLock);
        dropAbandoned(loading);
        loading.append(std::move(item));
        return order;
    }

    // Records the plug-in's report of the first loading image of that
    // identifier; an identifier of no loading image changes nothing.
    void importedImage(const QString &identifier, const std::optional<QString> &path)
    {
        Item item;
        {
            const QMutexLocker lock(&loadingLock);
            dropAbandoned(loading);
            const auto found = std::find_if(loading.begin(), loading.end(), [&identifier](const Item &loaded) {
                return loaded.identifier == identifier;
            });
            if (found == loading.end())
                return;
            item = std::move(*found);
            loading.erase(found);
        }
        if (path)
            item.path = MVXLightroomReportedFile::place(*path, exportSettings().second);
        const QMutexLocker lock(&finishedLock);
        // An import that gave up meanwhile has taken its items out already.
        if (!*item.import)
            return;
        finished.append(std::move(item));
        finishedChanged.wakeAll();
    }

    // --- An import, on its own thread.

    // Takes the first finished image of `import`; none after waiting a poll
    // interval for one, or at once (`lost` set) once the plug-in is gone.
    std::optional<Item> nextFinished(const Import &import, bool &lost)
    {
        QMutexLocker lock(&finishedLock);
        const auto found = std::find_if(finished.begin(), finished.end(),
                                        [&import](const Item &item) { return item.import == import; });
        if (found != finished.end()) {
            Item item = std::move(*found);
            finished.erase(found);
            return item;
        }
        if (pluginGone())
            lost = true;
        else
            finishedChanged.wait(&finishedLock, QDeadlineTimer(pollInterval));
        return std::nullopt;
    }

    void abandon(const Import &import)
    {
        *import = false;
        {
            const QMutexLocker lock(&waitingLock);
            removeItemsOf(import, waiting);
        }
        {
            const QMutexLocker lock(&loadingLock);
            removeItemsOf(import, loading);
        }
        const QMutexLocker lock(&finishedLock);
        removeItemsOf(import, finished);
    }

    std::optional<QStringList> import(const QList<QVariantMap> &items, const QPointer<QObject> &notificationObject,
                                      const std::function<bool()> &isCancelled)
    {
        if (!active()) {
            showAlerts({okAlert(text("Please start Lightroom and make sure, that the Folvio Exporter Plug-in is "
                                     "installed correctly!"),
                                text("You can install the Folvio Exporter Plug-in by executing the menu entry "
                                     "\"Install Lightroom Plug-in\" or by downloading it from %1.")
                                    .arg(kPluginWebPage))});
            return std::nullopt;
        }
        // Whether to post is decided once; whether the object still lives, on
        // the GUI thread at each post. Posts are queued in order and never
        // waited for.
        const bool notifying = !notificationObject.isNull();
        const auto post = [&](const QString &name, const QVariantMap &userInfo = {}) {
            if (!notifying)
                return;
            platform::performAfterDelay(
                [name, userInfo, notificationObject] {
                    if (notificationObject)
                        platform::NotificationCenter::defaultCenter().post(name, notificationObject, userInfo);
                },
                0);
        };
        const auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };

        const Import mine = std::make_shared<std::atomic<bool>>(true);
        post(MVXLightroomImportBegin);
        post(MVXLightroomImportProgress, {{QStringLiteral("progress"), 0.0f}});
        {
            const QMutexLocker lock(&waitingLock);
            for (const QVariantMap &item : items)
                waiting.append({mine, item.value(QStringLiteral("idGlobal")).toString(), std::nullopt});
        }

        const qsizetype count = items.size();
        qsizetype found = 0;
        QStringList paths;
        bool lost = false;
        while (found < count && !lost && !cancelled()) {
            const std::optional<Item> item = nextFinished(mine, lost);
            if (!item)
                continue;
            ++found;
            post(MVXLightroomImportProgress, {{QStringLiteral("progress"), float(found) / float(count)}});
            if (item->path)
                paths << *item->path;
        }
        const bool gaveUp = found < count;
        if (gaveUp)
            abandon(mine);
        post(MVXLightroomImportEnd);

        QStringList existing;
        for (const QString &path : std::as_const(paths))
            if (QFileInfo(path).isFile())
                existing << path;
        // Whoever cancelled wants nothing more of this import, alerts neither.
        if (gaveUp && !lost)
            return existing;
        QList<platform::Alert> alerts;
        if (lost)
            alerts << okAlert(text("Lost connection to Lightroom. Please restart Lightroom and repeat the import!"));
        if (existing.size() < count) {
            alerts << okAlert(text("Some images couldn't be imported from Lightroom!"),
                              text("A possible reason could be that Lightroom still references files that don't "
                                   "exist anymore or the connection broke while importing."));
        }
        showAlerts(std::move(alerts));
        return existing;
    }
};

MVXLightroomImporter::MVXLightroomImporter() : MVXLightroomImporter(Environment()) {}

MVXLightroomImporter::MVXLightroomImporter(Environment environment)
    : _environment(std::move(environment)), _state(std::make_shared<State>())
{
    if (!_environment.clock)
        _environment.clock = [] { return QDateTime::currentDateTimeUtc(); };
    if (!_environment.downloadFolder)
        _environment.downloadFolder = [] { return MVXDownloadThread::downloadDestination(); };
    if (!_environment.defaults)
        _environment.defaults = &platform::UserDefaults::standard();
    _state->pollInterval = _environment.pollInterval;
    _state->timeout = _environment.timeout;
    _state->clock = _environment.clock;
    _serverThread.setObjectName(QStringLiteral("Lightroom bridge"));
    followSettings();
    connect(_environment.defaults, &platform::UserDefaults::valueChanged, this, &MVXLightroomImporter::followSettings);
}

MVXLightroomImporter::~MVXLightroomImporter()
{
    stopHTTPServer();
}

MVXLightroomImporter &MVXLightroomImporter::sharedImporter()
{
    static MVXLightroomImporter shared;
    return shared;
}

void MVXLightroomImporter::followSettings()
{
    const MVXLightroomExportSettings settings = MVXLightroomExportSettings::fromDefaults(*_environment.defaults);
    const QString folder = _environment.downloadFolder();
    const QMutexLocker lock(&_state->settingsLock);
    _state->settings = settings;
    _state->folder = folder;
}

bool MVXLightroomImporter::startHTTPServer()
{
    if (_server)
        return true;
    auto *server = new MVXLightroomHTTPServer(
        [state = _state](const MVXLightroomRequest &request) { return state->answer(request); },
        _environment.connections);
    _serverThread.start();
    server->moveToThread(&_serverThread);
    quint16 port = 0;
    QMetaObject::invokeMethod(
        server, [&] { port = server->listenOnFirstFree(_environment.ports); }, Qt::BlockingQueuedConnection);
    _server = server;
    if (port == 0) {
        stopHTTPServer();
        return false;
    }
    _port = port;
    _state->serverRunning = true;
    return true;
}

void MVXLightroomImporter::stopHTTPServer()
{
    if (!_server)
        return;
    _state->serverRunning = false;
    QMetaObject::invokeMethod(
        _server, [server = _server] { delete server; }, Qt::BlockingQueuedConnection);
    _server = nullptr;
    _port = 0;
    _serverThread.quit();
    _serverThread.wait();
}

quint16 MVXLightroomImporter::port() const
{
    return _port;
}

bool MVXLightroomImporter::lightroomActive() const
{
    return _state->active();
}

std::optional<QStringList> MVXLightroomImporter::importLightroomImages(const QList<QVariantMap> &items,
                                                                        const QPointer<QObject> &notificationObject,
                                                                        const std::function<bool()> &isCancelled)
{
    const std::shared_ptr<State> state = _state;
    return state->import(items, notificationObject, isCancelled);
}
