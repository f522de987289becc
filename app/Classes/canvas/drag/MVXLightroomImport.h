#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class MVXDropWorker;

// Exports dragged catalogue images through the Lightroom bridge and answers
// the exported files' paths. The application installs its bridge
// (MVXLightroomImporter) at start, tests one of their own; while none is
// installed, nothing is exported (nullopt).
//
// importLightroomImages blocks until the export is over, so drops call it on
// a worker thread of their own (importInBackground), never on the GUI thread; it posts its
// progress with `notificationObject` (the document) on the GUI thread, and
// only while that object lives. current() and setCurrent() are GUI thread
// only; a drop takes the current bridge before it leaves the GUI thread.
class MVXLightroomImport
{
public:
    virtual ~MVXLightroomImport() = default;

    // The paths of the exported files, in order, possibly fewer than the
    // items; nullopt when the bridge is not active. Ends early once
    // `isCancelled` turns true.
    virtual std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &items,
                                                             const QPointer<QObject> &notificationObject,
                                                             const std::function<bool()> &isCancelled) = 0;

    // Exports `items` through the current bridge as work of `worker` on a
    // new thread named `threadName`, then hands the paths (none when the
    // bridge is not active) to `finished` on the GUI thread, unless the
    // worker has gone by then (its end cancels the export and waits for it).
    // Called on the GUI thread.
    static void importInBackground(const QList<QVariantMap> &items, const QString &threadName, MVXDropWorker &worker,
                                   QObject *notificationObject, std::function<void(const QStringList &)> finished);

    static MVXLightroomImport &current();
    // Installs `bridge` (not owned; it must outlive the drops that use it;
    // nullptr: none again).
    static void setCurrent(MVXLightroomImport *bridge);
};
