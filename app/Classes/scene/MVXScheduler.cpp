#include "scene/MVXScheduler.h"

#include "platform/NotificationCenter.h"

#include <algorithm>
#include <cmath>

MVXScheduler::MVXScheduler(platform::NotificationCenter &center, QObject *parent) : QObject(parent), _center(center)
{
    _clock.start();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, [this] { runDue(false); });
}

MVXScheduler::~MVXScheduler() = default;

MVXScheduler &MVXScheduler::shared()
{
    static MVXScheduler *scheduler = new MVXScheduler(platform::NotificationCenter::defaultCenter());
    return *scheduler;
}

void MVXScheduler::later(const QString &key, double delaySeconds, QObject *guard, std::function<void()> task)
{
    cancel(key);
    Task entry;
    entry.key = key;
    entry.dueMs = now() + std::max<qint64>(0, qint64(std::llround(delaySeconds * 1000.0)));
    entry.sequence = _nextSequence++;
    entry.guarded = guard != nullptr;
    entry.guard = guard;
    entry.run = std::move(task);
    _tasks.push_back(std::move(entry));
    schedule();
}

void MVXScheduler::cancel(const QString &key)
{
    std::erase_if(_tasks, [&](const Task &task) { return task.key == key; });
}

bool MVXScheduler::isPending(const QString &key) const
{
    return std::any_of(_tasks.begin(), _tasks.end(), [&](const Task &task) { return task.key == key; });
}

void MVXScheduler::postWhenIdle(const platform::Notification &notification, Coalescing coalescing)
{
    const bool waiting = std::any_of(_notifications.begin(), _notifications.end(), [&](const PendingNotification &p) {
        if (p.notification.name != notification.name)
            return false;
        return coalescing == Coalescing::OnName || p.notification.object == notification.object;
    });
    if (waiting)
        return;
    _notifications.push_back({notification, coalescing});
    schedule();
}

void MVXScheduler::beginTracking()
{
    ++_tracking;
    _timer.stop();
}

void MVXScheduler::endTracking()
{
    if (_tracking == 0)
        return;
    if (--_tracking == 0)
        schedule();
}

void MVXScheduler::flush()
{
    if (isTracking())
        return;
    runDue(true);
}

void MVXScheduler::runDueWork()
{
    if (isTracking())
        return;
    runDue(false);
}

void MVXScheduler::setClock(Clock clock)
{
    _customClock = std::move(clock);
    schedule();
}

qint64 MVXScheduler::now() const
{
    return _customClock ? _customClock() : _clock.elapsed();
}

void MVXScheduler::schedule()
{
    if (isTracking() || !hasPendingWork())
        return;
    qint64 wait = 0;
    if (_notifications.empty()) {
        const auto first = std::min_element(_tasks.begin(), _tasks.end(),
                                            [](const Task &a, const Task &b) { return a.dueMs < b.dueMs; });
        wait = std::max<qint64>(0, first->dueMs - now());
    }
    _timer.start(int(std::min<qint64>(wait, 1 << 30)));
}

void MVXScheduler::runDue(bool ignoreDelays)
{
    // Work that runs may defer more work; with ignoreDelays it runs in the same flush.
    while (!isTracking()) {
        if (runNextTask(ignoreDelays))
            continue;
        if (_notifications.empty())
            break;
        postNotifications();
        if (!ignoreDelays)
            break;
    }
    schedule();
}

bool MVXScheduler::runNextTask(bool ignoreDelays)
{
    const qint64 current = now();
    auto next = _tasks.end();
    for (auto it = _tasks.begin(); it != _tasks.end(); ++it) {
        if (!ignoreDelays && it->dueMs > current)
            continue;
        if (next == _tasks.end() || it->dueMs < next->dueMs
            || (it->dueMs == next->dueMs && it->sequence < next->sequence))
            next = it;
    }
    if (next == _tasks.end())
        return false;
    Task task = std::move(*next);
    _tasks.erase(next);
    if (!task.guarded || task.guard)
        task.run();
    return true;
}

void MVXScheduler::postNotifications()
{
    std::vector<PendingNotification> waiting;
    waiting.swap(_notifications);
    for (const PendingNotification &pending : waiting)
        _center.post(pending.notification);
}
