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
    Key key;
    Callback callback;
    bool removed = false;
    QMetaObject::Connection ownerConnection;

    bool live() const { return !removed && !(ownerKey && owner.isNull()); }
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
    entry->key = Key{name, sender};
    entry->callback = std::move(callback);
    if (owner) {
        const ObserverId id = entry->id;
        entry->ownerConnection = QObject::connect(owner, &QObject::destroyed, owner,
                                                  [this, id] { removeObserver(id); });
        _idsByOwner.insert(owner, entry->id);
    }
    // Ids grow, so each list stays in registration order.
    _byKey[entry->key].entries.push_back(entry);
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
    auto list = _byKey.find(entry->key);
    if (list == _byKey.end())
        return;
    if (2 * ++list->removed < list->entries.size())
        return;
    std::erase_if(list->entries, [](const auto &e) { return e->removed; });
    list->removed = 0;
    if (list->entries.empty())
        _byKey.erase(list);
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
        if (!entry || (!name.isEmpty() && entry->key.name != name) || (sender && entry->key.sender != sender))
            continue;
        removeEntry(entry);
    }
}

void NotificationCenter::appendObservers(const Key &key, std::vector<std::shared_ptr<Entry>> &snapshot) const
{
    const auto list = _byKey.constFind(key);
    if (list == _byKey.constEnd())
        return;
    // Each list is in registration order: merged with what came before.
    const auto middle = qsizetype(snapshot.size());
    for (const auto &entry : list->entries)
        if (!entry->removed)
            snapshot.push_back(entry);
    std::inplace_merge(snapshot.begin(), snapshot.begin() + middle, snapshot.end(),
                       [](const auto &a, const auto &b) { return a->id < b->id; });
}

void NotificationCenter::post(const Notification &notification, const char *failureMessage)
{
    // The observers of this name and of every name, from this sender and from
    // any, in registration order. Copies, so callbacks may add and remove
    // observers freely.
    std::vector<std::shared_ptr<Entry>> snapshot;
    const QObject *sender = notification.object.data();
    const QString every;
    for (const QString *name : {&notification.name, &every}) {
        if (sender)
            appendObservers(Key{*name, sender}, snapshot);
        appendObservers(Key{*name, nullptr}, snapshot);
        if (name->isEmpty())
            break;
    }

    for (const auto &entry : snapshot) {
        if (!entry->live())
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
