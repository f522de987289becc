/*
 * Queues tasks by due time and notifications by arrival, and drives both from one single-shot
 * timer. schedule() arms the timer; its timeout enters runDue(), which runs the due tasks first,
 * posts the notifications once no task is due, and arms the timer again. `_tasks` and `_turns`
 * describe the same pending tasks and must change together. While tracking is on the timer stays
 * stopped, and endTracking() arms it again when the last level closes.
 */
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
    // A delay of 0.25 s requested at 1000 ms falls due at 1250; a negative delay counts as 0. The
    // sequence makes each turn unique, so the emplace below cannot meet an occupied key.
    const Turn turn{now() + std::max<qint64>(0, qint64(std::llround(delaySeconds * 1000.0))), _nextSequence++};
    Task entry;
    entry.key = key;
    // A QPointer that is null looks the same whether its object died or none was given; this flag
    // tells the two apart in runNextTask().
    entry.guarded = guard != nullptr;
    entry.guard = guard;
    entry.run = std::move(task);
    _tasks.emplace(turn, std::move(entry));
    _turns.insert(key, turn);
    schedule();
}

void MVXScheduler::cancel(const QString &key)
{
    const auto found = _turns.constFind(key);
    if (found == _turns.constEnd())
        return;
    _tasks.erase(*found);
    _turns.erase(found);
}

bool MVXScheduler::isPending(const QString &key) const
{
    return _turns.contains(key);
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
    // A waiting notification needs an immediate timeout. The cap of 1 << 30 ms, about 12 days,
    // keeps the wait within an int; a timeout that comes too early finds nothing due and arms the
    // timer again.
    if (_notifications.empty())
        wait = std::max<qint64>(0, _tasks.begin()->first.first - now());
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
    // The first to fall due, of those requested at once the first requested.
    const auto next = _tasks.begin();
    if (next == _tasks.end() || (!ignoreDelays && next->first.first > now()))
        return false;
    // The task leaves both containers before it runs, so it may request its own key again without
    // its new entry being erased afterwards.
    Task task = std::move(next->second);
    _tasks.erase(next);
    _turns.remove(task.key);
    if (!task.guarded || task.guard)
        task.run();
    return true;
}

void MVXScheduler::postNotifications()
{
    std::vector<PendingNotification> waiting;
    // Receivers may call postWhenIdle() during the loop; their entries go to the emptied member,
    // not to the vector being walked.
    waiting.swap(_notifications);
    for (const PendingNotification &pending : waiting)
        _center.post(pending.notification);
}
