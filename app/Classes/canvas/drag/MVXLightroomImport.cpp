#include "canvas/drag/MVXLightroomImport.h"

#include "canvas/drag/downloads/MVXDropWorker.h"

namespace {

// While no bridge is installed nothing can be exported.
class NoBridge final : public MVXLightroomImport
{
public:
    std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &, const QPointer<QObject> &,
                                                     const std::function<bool()> &) override
    {
        return std::nullopt;
    }
};

MVXLightroomImport *installedBridge = nullptr;

} // namespace

void MVXLightroomImport::importInBackground(const QList<QVariantMap> &items, const QString &threadName,
                                            MVXDropWorker &worker, QObject *notificationObject,
                                            std::function<void(const QStringList &)> finished)
{
    // Taken here: the worker touches no model object and no widget.
    MVXLightroomImport *bridge = &current();
    // The worker lambda holds a guarded pointer, which turns null if the object is destroyed while
    // the export runs.
    const QPointer<QObject> notify(notificationObject);
    worker.run(
        threadName,
        [bridge, items, notify](const MVXDropWorker::IsCancelled &isCancelled) {
            // An inactive bridge and an export that produced nothing look the same to `finished`:
            // both give an empty list.
            return bridge->importLightroomImages(items, notify, isCancelled).value_or(QStringList());
        },
        std::move(finished));
}

MVXLightroomImport &MVXLightroomImport::current()
{
    static NoBridge none;
    return installedBridge ? *installedBridge : none;
}

void MVXLightroomImport::setCurrent(MVXLightroomImport *bridge)
{
    installedBridge = bridge;
}
