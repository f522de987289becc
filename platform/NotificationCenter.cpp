/*
 * Keeps one shared Entry per registration in three indexes: by name and sender for delivery, by
 * id, and by owner for removal. addObserver() fills them; removeEntry() undoes that and marks the
 * entry, so that a post() already holding it in its snapshot skips it. post() collects the
 * matching lists, orders them by id and calls what is still live. Nothing here locks, so the calls
 * must all come from one thread.
 */
#include "NotificationCenter.h"

#include "Log.h"

#include <algorithm>
#include <exception>

namespace platform {

struct NotificationCenter::Entry
{
    ObserverId id = 0;
    QPointer<QObject> owner;
    // Stays set after `owner` has turned null: it is the key into _idsByOwner, and it tells an
    // entry whose owner died from one that never had an owner.
    const QObject *ownerKey = nullptr;
    QString name;
    const QObject *sender = nullptr;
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
    // The connected lambdas capture `this`, so an owner that outlives the centre must no longer
    // reach them.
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
    // Ids grow, so each list stays in registration order.
    _byName[name][sender].entries.push_back(entry);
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
    const auto senders = _byName.find(entry->name);
    if (senders == _byName.end())
        return;
    const auto list = senders->find(entry->sender);
    if (list == senders->end())
        return;
    // Sweeps only once half the list is removed. With 4 entries, the first removal gives 2 < 4 and
    // returns; the second gives 4 < 4, which is false, and both go. A list of one is swept at
    // once.
    if (2 * ++list->removed < list->entries.size())
        return;
    list->entries.removeIf([](const auto &e) { return e->removed; });
    list->removed = 0;
    if (!list->entries.empty())
        return;
    // Empty lists and then empty names are dropped, so the index does not grow with senders that
    // have come and gone.
    senders->erase(list);
    if (senders->isEmpty())
        _byName.erase(senders);
}

void NotificationCenter::removeObserver(ObserverId id)
{
    // The local copy keeps the entry alive while removeEntry() takes it out of the indexes.
    if (const auto entry = _byId.value(id))
        removeEntry(entry);
}

void NotificationCenter::removeObserver(const QObject *owner)
{
    removeObserver(owner, QString(), nullptr);
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name, const QObject *sender)
{
    // A copy of the ids, because removeEntry() changes _idsByOwner during the loop. A null owner
    // finds nothing: registrations without an owner are not entered there.
    const QList<ObserverId> ids = _idsByOwner.values(owner);
    for (const ObserverId id : ids) {
        const auto entry = _byId.value(id);
        if (!entry || (!name.isEmpty() && entry->name != name) || (sender && entry->sender != sender))
            continue;
        removeEntry(entry);
    }
}

void NotificationCenter::appendObservers(const BySender &bySender, const QObject *sender, Snapshot &snapshot)
{
    const auto list = bySender.constFind(sender);
    if (list == bySender.constEnd())
        return;
    // Each list is in registration order: merged with what came before,
    // when it interleaves with it.
    const auto middle = qsizetype(snapshot.size());
    for (const auto &entry : list->entries)
        if (!entry->removed)
            snapshot.push_back(entry);
    const auto merged = snapshot.begin() + middle;
    // Both parts are already sorted by id, so comparing the ids at the seam is enough: 2, 5
    // followed by 7 stays as it is, while 2, 5 followed by 3 is merged into 2, 3, 5.
    if (middle > 0 && merged != snapshot.end() && (*merged)->id < snapshot[middle - 1]->id)
        std::inplace_merge(snapshot.begin(), merged, snapshot.end(),
                           [](const auto &a, const auto &b) { return a->id < b->id; });
}

void NotificationCenter::post(const Notification &notification, const char *failureMessage)
{
    // The observers of this name and of every name, from this sender and from
    // any, in registration order. Copies, so callbacks may add and remove
    // observers freely.
    Snapshot snapshot;
    const QObject *sender = notification.object.data();
    const QString every;
    // Reads up to four lists: the name, then every name, each for this sender and for any. An
    // entry sits in just one list, so it is delivered once.
    for (const QString *name : {&notification.name, &every}) {
        const auto senders = _byName.constFind(*name);
        if (senders != _byName.constEnd()) {
            if (sender)
                appendObservers(*senders, sender, snapshot);
            appendObservers(*senders, nullptr, snapshot);
        }
        // An empty name is already the key for every name; a second pass would add the same
        // observers again.
        if (name->isEmpty())
            break;
    }

    for (const auto &entry : snapshot) {
        // An earlier callback in this loop may have removed this observer or destroyed its owner.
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
