#pragma once

#include "platform/Notification.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QHash>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace platform {
class NotificationCenter;
}

// Deferred work of the canvas on the GUI thread, in one place that tests can
// drive deterministically:
//   - later(): run a task after a delay; a new task under the same key
//     replaces the pending one, so several requests within one pass give one run;
//   - postWhenIdle(): post a notification once the event loop is idle,
//     coalesced on its name or on its name and sender;
//   - tracking mode, on during mouse gestures: deferred work waits until the
//     gesture ends (no nested event loop ever runs it meanwhile).
// flush() runs everything that waits now, ignoring delays, which is how tests
// see the effects without sleeping. GUI thread only.
class MVXScheduler : public QObject
{
    Q_OBJECT

public:
    enum class Coalescing { OnName, OnNameAndSender };

    explicit MVXScheduler(platform::NotificationCenter &center, QObject *parent = nullptr);
    ~MVXScheduler() override;

    // The application's scheduler, posting on the default notification centre.
    static MVXScheduler &shared();

    // Runs `task` once `delaySeconds` have passed (0: after the work at hand),
    // replacing a task pending under `key`. `guard` (optional) drops the task
    // when it is destroyed first.
    void later(const QString &key, double delaySeconds, QObject *guard, std::function<void()> task);
    void cancel(const QString &key);
    bool isPending(const QString &key) const;

    // Posts `notification` when idle; one already waiting with the same name
    // (and sender, with OnNameAndSender) keeps its place and this one is dropped.
    void postWhenIdle(const platform::Notification &notification, Coalescing coalescing);

    // Tracking nests; deferred work waits while any level is open.
    void beginTracking();
    void endTracking();
    bool isTracking() const { return _tracking > 0; }

    // Runs the waiting tasks (in the order they fall due) and then posts the
    // waiting notifications, repeating while that work defers more. Does
    // nothing while tracking.
    void flush();
    // Runs only the tasks whose delay has passed (and the waiting
    // notifications), as the timer does. Does nothing while tracking.
    void runDueWork();

    // Milliseconds on a steady clock; tests install one they move by hand.
    using Clock = std::function<qint64()>;
    // An empty clock puts the steady clock back.
    void setClock(Clock clock);
    bool hasPendingWork() const { return !_tasks.empty() || !_notifications.empty(); }

private:
    // When a task falls due, and its place among tasks falling due together.
    using Turn = std::pair<qint64, quint64>; // due (ms), sequence
    struct Task
    {
        QString key;
        bool guarded = false;
        QPointer<QObject> guard;
        std::function<void()> run;
    };
    struct PendingNotification
    {
        platform::Notification notification;
        Coalescing coalescing = Coalescing::OnName;
    };

    void schedule();
    void runDue(bool ignoreDelays);
    bool runNextTask(bool ignoreDelays);
    void postNotifications();
    qint64 now() const;

    platform::NotificationCenter &_center;
    QElapsedTimer _clock;
    Clock _customClock;
    QTimer _timer;
    // In the order they fall due; the turn of the task pending under each key.
    // A canvas keeps a task or two per cell: thousands in a large document.
    std::map<Turn, Task> _tasks;
    QHash<QString, Turn> _turns;
    std::vector<PendingNotification> _notifications;
    quint64 _nextSequence = 0;
    int _tracking = 0;
};
