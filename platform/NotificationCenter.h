#pragma once

#include "Notification.h"

#include <QHash>
#include <QMultiHash>
#include <QVarLengthArray>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

// Synchronous publish/subscribe by notification name and optional sender.
//
// Observers are delivered in the order they were added. The observer list is
// copied before each delivery, so observers may add or remove observers (and
// post) from their callbacks; an observer removed during a delivery is not
// called afterwards. An observer that throws is caught and logged and the
// remaining observers are still called: no exception leaves post().
//
// A post costs as much as the observers it delivers to, however many other
// objects are observed: observers are kept by name and sender.
//
// GUI thread only, like the model that posts through it.
class NotificationCenter
{
public:
    using Callback = std::function<void(const Notification &)>;
    using ObserverId = quint64;

    // The process-wide centre that model, controllers and views share.
    static NotificationCenter &defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    Q_DISABLE_COPY_MOVE(NotificationCenter)

    // Observe `name` (empty: every name) from `sender` (null: any sender).
    // `owner` ties the registration's lifetime to a QObject: it is removed when
    // the owner is destroyed, and removeObserver(owner) drops all of the owner's
    // registrations. Returns an id for removeObserver(id).
    ObserverId addObserver(QObject *owner, const QString &name, const QObject *sender, Callback callback);
    void removeObserver(ObserverId id);
    void removeObserver(const QObject *owner);
    void removeObserver(const QObject *owner, const QString &name, const QObject *sender = nullptr);

    // Delivers now, on the calling thread. `failureMessage` is the log line
    // written when an observer throws.
    void post(const Notification &notification,
              const char *failureMessage = "caught an exception in a notification observer");
    void post(const QString &name, QObject *sender = nullptr, const QVariantMap &userInfo = {});

private:
    struct Entry;
    // The registrations of one name and sender in registration order. Removed
    // entries stay until they are half of the list, so that removing is not a
    // search.
    struct Observers
    {
        // Most lists hold one registration: kept in the node, a post reads no
        // further memory to find it.
        QVarLengthArray<std::shared_ptr<Entry>, 1> entries;
        qsizetype removed = 0;
    };
    // By sender (null: any sender), for one name.
    using BySender = QHash<const QObject *, Observers>;
    // What one post delivers to; most posts reach a few observers.
    using Snapshot = QVarLengthArray<std::shared_ptr<Entry>, 8>;

    void removeEntry(const std::shared_ptr<Entry> &entry);
    static void appendObservers(const BySender &bySender, const QObject *sender, Snapshot &snapshot);

    // By name (empty: every name), then by sender: a post hashes its name
    // once, and the senders of one name are looked up by pointer.
    QHash<QString, BySender> _byName;
    QHash<ObserverId, std::shared_ptr<Entry>> _byId;
    QMultiHash<const QObject *, ObserverId> _idsByOwner;
    ObserverId _nextId = 1;
};

} // namespace platform
