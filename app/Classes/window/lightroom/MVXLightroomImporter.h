#pragma once

#include "platform/ConnectionLimit.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MVXLightroomHTTPServer;

namespace platform {
class UserDefaults;
}

// Posted with the notification object of an import, on the GUI thread.
inline const QString MVXLightroomImportBegin = QStringLiteral("MVXLightroomImportBegin");
// User info "progress": the fraction of the import's images found (float).
inline const QString MVXLightroomImportProgress = QStringLiteral("MVXLightroomImportProgress");
inline const QString MVXLightroomImportEnd = QStringLiteral("MVXLightroomImportEnd");

// The application's side of the exporter plug-in in Lightroom. Dragged
// catalogue images wait here until the plug-in, polling over HTTP on
// 127.0.0.1, asks for them ("/wantImage"), exports each with the settings
// of the user defaults into the image download folder and reports the file
// ("/imageReady"); an import collects the files of its own images.
//
// An image passes through three lists, each under its own lock: waiting
// (until the plug-in asks), loading (until it is reported) and finished
// (until its import collects it). An import that gives up takes its images
// out of all three, so nothing is exported or kept for nobody.
//
// The HTTP server runs on a thread of its own, so it answers while the GUI
// thread shows a modal alert. Made, started, stopped and destroyed on the
// GUI thread; imports run on any other thread.
class MVXLightroomImporter final : public QObject
{
    Q_OBJECT

public:
    // What the bridge takes from its surroundings; tests give their own.
    struct Environment
    {
        // Tried in this order; 0 takes any free port.
        QList<quint16> ports{8098, 25587, 35826};
        // How often an import looks for its files when nothing wakes it.
        std::chrono::milliseconds pollInterval{500};
        // The plug-in counts as gone this long after its last request.
        std::chrono::milliseconds timeout{60000};
        // Empty: the system clock. Any thread.
        std::function<QDateTime()> clock;
        // Empty: MVXDownloadThread::downloadDestination(). Called on the GUI
        // thread, at construction and whenever a user default changes.
        std::function<QString()> downloadFolder;
        // nullptr: the application's.
        platform::UserDefaults *defaults = nullptr;
        // How many connections the server holds at once, and how long each
        // may take for its request and the answer.
        platform::ConnectionLimit::Limits connections;
    };

    // With the standard environment.
    MVXLightroomImporter();
    explicit MVXLightroomImporter(Environment environment);
    // Stops the server. Imports still running keep what they need and end
    // once the plug-in is found gone.
    ~MVXLightroomImporter() override;

    // The application's bridge, made on first use with the standard
    // environment; main() starts and stops its server.
    static MVXLightroomImporter &sharedImporter();

    // Starts the server on the first free port of the environment's; false
    // (logged) when none is free: the bridge then never becomes active.
    bool startHTTPServer();
    void stopHTTPServer();
    // The port bound; 0 while the server does not run.
    quint16 port() const;

    // The server runs and the plug-in's last request is less than the
    // time-out ago. Any thread.
    bool lightroomActive() const;

    // Exports the catalogue images `items` (each with its "idGlobal") and
    // answers the paths of the exported files that exist, in order; none when
    // the plug-in is not active ("Please start Lightroom" alert). Blocks until
    // every image is found, the plug-in is gone ("Lost connection" alert) or
    // `isCancelled` (asked at least every poll interval) turns true; when
    // fewer files than items came, the "Some images" alert follows, unless
    // the import was cancelled. An import that ends early takes its images
    // back from the plug-in.
    // With a notification object, posts MVXLightroomImportBegin, Progress
    // (0, then after each image found) and End with it while it lives.
    // Notifications and alerts are queued to the GUI thread and never waited
    // for, so the GUI thread may wait for an import (a window that closes
    // cancels its drops' work and waits for it). Never call it there.
    std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &items,
                                                     const QPointer<QObject> &notificationObject,
                                                     const std::function<bool()> &isCancelled = {});

private:
    struct State;

    void followSettings();

    Environment _environment;
    std::shared_ptr<State> _state;
    QThread _serverThread;
    MVXLightroomHTTPServer *_server = nullptr; // lives on _serverThread
    quint16 _port = 0;
};
