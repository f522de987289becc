#include "NotificationCenter.h"

#include "Log.h"

#include <algorithm>
#include <exception>

namespace platform {

struct NotificationCenter::Entry
{
    ObserverId id = 0;
    QPointer<QObject> owner;
    const QObject *ownerKey = nullptr;
    QString name;
    const QObject *sender = nullptr;
    Callback callback;
    bool removed = false;
    QMetaObject::Connection ownerConnection;

    bool matches(const Notification &n) const
    {
        if (removed || (ownerKey && owner.isNull()))
            return false;
        return sender == nullptr || sender == n.object.data();
    }
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    for (const auto &entry : std::as_const(_byId))
        QObject::disconnect(entry->ownerConnection);
}

NotificationCenter::ObserverId NotificationCenter::addObserver(QObject *owner, const QString &name,
                                                               const QObject *sender, Callback callback)
{
    auto entry = std::make_shared<Entry>();
    entry->id = _nextId++;
    entry->owner = owner;
    entry->ownerKey = owner;
    entry->name = name;
    entry->sender = sender;
    entry->callback = std::move(callback);
    if (owner) {
        const ObserverId id = entry->id;
        entry->ownerConnection = QObject::connect(owner, &QObject::destroyed, owner,
                                                  [this, id] { removeObserver(id); });
        _idsByOwner.insert(owner, entry->id);
    }
    _byName[name].push_back(entry);
    _byId.insert(entry->id, entry);
    return entry->id;
}

void NotificationCenter::removeEntry(const std::shared_ptr<Entry> &entry)
{
    entry->removed = true;
    QObject::disconnect(entry->ownerConnection);
    _byId.remove(entry->id);
    if (entry->ownerKey)
        _idsByOwner.remove(entry->ownerKey, entry->id);
    auto list = _byName.find(entry->name);
    if (list == _byName.end())
        return;
    std::erase(*list, entry);
    if (list->empty())
        _byName.erase(list);
}

void NotificationCenter::removeObserver(ObserverId id)
{
    if (const auto entry = _byId.value(id))
        removeEntry(entry);
}

void NotificationCenter::removeObserver(const QObject *owner)
{
    removeObserver(owner, QString(), nullptr);
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name, const QObject *sender)
{
    const QList<ObserverId> ids = _idsByOwner.values(owner);
    for (const ObserverId id : ids) {
        const auto entry = _byId.value(id);
        if (!entry || (!name.isEmpty() && entry->name != name) || (sender && entry->sender != sender))
            continue;
        removeEntry(entry);
    }
}

void NotificationCenter::post(const Notification &notification, const char *failureMessage)
{
    // Observers of this name and of every name, merged back into registration
    // order. Copies, so callbacks may add and remove observers freely.
    EntryList snapshot = _byName.value(notification.name);
    if (!notification.name.isEmpty()) {
        const EntryList all = _byName.value(QString());
        if (!all.empty()) {
            const auto middle = snapshot.insert(snapshot.end(), all.begin(), all.end());
            std::inplace_merge(snapshot.begin(), middle, snapshot.end(),
                               [](const auto &a, const auto &b) { return a->id < b->id; });
        }
    }
    for (const auto &entry : snapshot) {
        if (!entry->matches(notification))
            continue;
        try {
            entry->callback(notification);
        } catch (const std::exception &e) {
            qCWarning(lcPlatform, "%s: %s (%s)", failureMessage, qPrintable(notification.name), e.what());
        } catch (...) {
            qCWarning(lcPlatform, "%s: %s", failureMessage, qPrintable(notification.name));
        }
    }
}

void NotificationCenter::post(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    post(Notification(name, sender, userInfo));
}

} // namespace platform
