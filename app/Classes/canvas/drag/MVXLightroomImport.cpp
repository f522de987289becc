#include "canvas/drag/MVXLightroomImport.h"

#include "canvas/drag/downloads/MVXDropWorker.h"
#include "window/lightroom/MVXLightroomImporter.h"

namespace {

// The application's bridge, active once main() has started its server and
// the plug-in polls.
class ApplicationBridge final : public MVXLightroomImport
{
public:
    std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &items,
                                                     const QPointer<QObject> &notificationObject,
                                                     const std::function<bool()> &isCancelled) override
    {
        return MVXLightroomImporter::sharedImporter().importLightroomImages(items, notificationObject, isCancelled);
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
    const QPointer<QObject> notify(notificationObject);
    worker.run(
        threadName,
        [bridge, items, notify](const MVXDropWorker::IsCancelled &isCancelled) {
            return bridge->importLightroomImages(items, notify, isCancelled).value_or(QStringList());
        },
        std::move(finished));
}

MVXLightroomImport &MVXLightroomImport::current()
{
    static ApplicationBridge application;
    return installedBridge ? *installedBridge : application;
}

void MVXLightroomImport::setCurrent(MVXLightroomImport *bridge)
{
    installedBridge = bridge;
}
