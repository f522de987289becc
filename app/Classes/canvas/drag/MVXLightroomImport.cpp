#include "canvas/drag/MVXLightroomImport.h"

#include "canvas/drag/downloads/MVXDropWorker.h"

#include "platform/Log.h"

namespace {

class NoBridge final : public MVXLightroomImport
{
public:
    std::optional<QStringList> importLightroomImages(const QList<QVariantMap> &items,
                                                     const QPointer<QObject> &) override
    {
        qCWarning(lcFolvio, "%lld dropped catalogue images not imported: no Lightroom bridge runs",
                  static_cast<long long>(items.size()));
        return std::nullopt;
    }
};

MVXLightroomImport *installedBridge = nullptr;

} // namespace

void MVXLightroomImport::importInBackground(const QList<QVariantMap> &items, const QString &threadName,
                                            QObject *receiver, QObject *notificationObject,
                                            std::function<void(const QStringList &)> finished)
{
    // Taken here: the worker touches no model object and no widget.
    MVXLightroomImport *bridge = &current();
    const QPointer<QObject> notify(notificationObject);
    MVXDropWorker::run(
        threadName, receiver,
        [bridge, items, notify] { return bridge->importLightroomImages(items, notify).value_or(QStringList()); },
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
