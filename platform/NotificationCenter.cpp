#include "NotificationCenter.h"

#include "Log.h"

#include <exception>

namespace platform {

struct NotificationCenter::Entry
{
    ObserverId id = 0;
    QPointer<QObject> owner;
    bool hadOwner = false;
    QString name;
    const QObject *sender = nullptr;
    Callback callback;
    bool removed = false;
    QMetaObject::Connection ownerConnection;

    bool matches(const Notification &n) const
    {
        if (removed || (hadOwner && owner.isNull()))
            return false;
        if (!name.isEmpty() && name != n.name)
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
    for (const auto &entry : _entries)
        QObject::disconnect(entry->ownerConnection);
}

NotificationCenter::ObserverId NotificationCenter::addObserver(QObject *owner, const QString &name,
                                                               const QObject *sender, Callback callback)
{
    auto entry = std::make_shared<Entry>();
    entry->id = _nextId++;
    entry->owner = owner;
    entry->hadOwner = owner != nullptr;
    entry->name = name;
    entry->sender = sender;
    entry->callback = std::move(callback);
    if (owner) {
        const ObserverId id = entry->id;
        entry->ownerConnection = QObject::connect(owner, &QObject::destroyed, owner,
                                                  [this, id] { removeObserver(id); });
    }
    _entries.push_back(std::move(entry));
    return _entries.back()->id;
}

void NotificationCenter::removeObserver(ObserverId id)
{
    std::erase_if(_entries, [id](const std::shared_ptr<Entry> &e) {
        if (e->id != id)
            return false;
        e->removed = true;
        QObject::disconnect(e->ownerConnection);
        return true;
    });
}

void NotificationCenter::removeObserver(const QObject *owner)
{
    removeObserver(owner, QString(), nullptr);
}

void NotificationCenter::removeObserver(const QObject *owner, const QString &name, const QObject *sender)
{
    std::erase_if(_entries, [&](const std::shared_ptr<Entry> &e) {
        if (e->owner.data() != owner || (!name.isEmpty() && e->name != name)
            || (sender && e->sender != sender))
            return false;
        e->removed = true;
        QObject::disconnect(e->ownerConnection);
        return true;
    });
}

void NotificationCenter::post(const Notification &notification, const char *failureMessage)
{
    const auto snapshot = _entries;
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
