#include "NotificationQueue.h"

#include "NotificationCenter.h"

#include <QTimer>

namespace platform {

NotificationQueue::NotificationQueue(NotificationCenter &center, QObject *parent)
    : QObject(parent), _center(center)
{}

NotificationQueue &NotificationQueue::defaultQueue()
{
    static NotificationQueue *queue = new NotificationQueue(NotificationCenter::defaultCenter());
    return *queue;
}

void NotificationQueue::enqueue(const Notification &notification)
{
    for (const Notification &waiting : _pending) {
        if (waiting.name == notification.name && waiting.object == notification.object)
            return;
    }
    _pending.push_back(notification);
    schedule();
}

void NotificationQueue::enqueue(const QString &name, QObject *sender, const QVariantMap &userInfo)
{
    enqueue(Notification(name, sender, userInfo));
}

void NotificationQueue::suspend()
{
    ++_suspendCount;
}

void NotificationQueue::resume()
{
    if (_suspendCount == 0)
        return;
    if (--_suspendCount == 0 && !_pending.empty())
        schedule();
}

void NotificationQueue::flush()
{
    // Observers may enqueue again while we post; those go into the next pass.
    std::vector<Notification> batch;
    batch.swap(_pending);
    for (const Notification &n : batch)
        _center.post(n);
}

void NotificationQueue::schedule()
{
    if (_scheduled || isSuspended())
        return;
    _scheduled = true;
    // A zero timer fires once the events already waiting have been handled:
    // the closest Qt has to "when the run loop is idle".
    QTimer::singleShot(0, this, [this] {
        _scheduled = false;
        if (!isSuspended())
            flush();
    });
}

} // namespace platform
