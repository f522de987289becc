#pragma once

#include "Notification.h"

#include <QObject>

#include <vector>

namespace platform {

class NotificationCenter;

// Posts notifications when the event loop is idle, coalesced on name and
// sender: enqueuing a notification whose name and sender are already waiting
// does nothing, so a burst of model changes gives one announcement.
//
// While suspended (a model-owned prompt is up) nothing is posted; resume()
// schedules the waiting notifications again. flush() posts everything now,
// which tests use for a deterministic order. GUI thread only.
class NotificationQueue : public QObject
{
    Q_OBJECT

public:
    explicit NotificationQueue(NotificationCenter &center, QObject *parent = nullptr);

    static NotificationQueue &defaultQueue();

    void enqueue(const Notification &notification);
    void enqueue(const QString &name, QObject *sender, const QVariantMap &userInfo = {});

    void suspend();
    void resume();
    bool isSuspended() const { return _suspendCount > 0; }

    void flush();
    bool isEmpty() const { return _pending.empty(); }

private:
    void schedule();

    NotificationCenter &_center;
    std::vector<Notification> _pending;
    int _suspendCount = 0;
    bool _scheduled = false;
};

} // namespace platform
