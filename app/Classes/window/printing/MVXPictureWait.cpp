/*
 * Blocks a worker thread until a set of senders has each posted a notification, been destroyed, or
 * run out of time. Callbacks on the GUI thread take senders out of a shared, mutex-guarded table
 * and wake the waiting thread, which then collects the names left over.
 */
#include "window/printing/MVXPictureWait.h"

#include "platform/Assert.h"
#include "platform/Dispatch.h"

#include <QHash>

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct WaitState
{
    std::mutex mutex;
    std::condition_variable arrived;
    QHash<const QObject *, QString> pending;
    // Pending senders that were destroyed: they will never post.
    QStringList gone;
};

} // namespace

QStringList MVXPictureWait::waitForNotifications(platform::NotificationCenter &center, const QString &name,
                                                 const Gather &gather, std::chrono::milliseconds timeout)
{
    // Taken before gathering, so time spent waiting for the GUI thread counts towards the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto state = std::make_shared<WaitState>();
    std::unique_ptr<QObject> observer;
    const bool onGuiThread = platform::isMainThread();
    platform::performOnMainThreadAndWait([&] {
        const QList<Pending> pending = gather();
        const std::lock_guard lock(state->mutex);
        for (const Pending &item : pending)
            state->pending.insert(item.first, item.second);
        // The GUI thread would wait on what only it can deliver: nothing to observe.
        if (onGuiThread)
            return;
        observer = std::make_unique<QObject>();
        for (const Pending &item : pending) {
            const QObject *sender = item.first;
            center.addObserver(observer.get(), name, sender, [state, sender](const platform::Notification &) {
                const std::lock_guard lock(state->mutex);
                state->pending.remove(sender);
                state->arrived.notify_all();
            });
            // A sender that posted before it was destroyed is no longer in the table, so it is not
            // reported as gone.
            QObject::connect(sender, &QObject::destroyed, observer.get(), [state, sender] {
                const std::lock_guard lock(state->mutex);
                if (const auto found = state->pending.constFind(sender); found != state->pending.cend()) {
                    state->gone << *found;
                    state->pending.erase(found);
                }
                state->arrived.notify_all();
            });
        }
    });
    // Reading without the lock is sound here: the table is read only on the GUI thread, where no
    // observers were added.
    FOLVIO_CHECK(!onGuiThread || state->pending.isEmpty(), "waiting for pictures on the GUI thread",
                 return state->pending.values());

    QStringList missing;
    {
        std::unique_lock lock(state->mutex);
        // Returns at once when nothing is pending. With A posted, B destroyed and C silent, it
        // waits until the deadline, and the answer is B and C.
        state->arrived.wait_until(lock, deadline, [&] { return state->pending.isEmpty(); });
        missing = state->pending.values() + state->gone;
    }
    // Observers are removed where they were added, before the state could be
    // touched by a late notification.
    platform::performOnMainThreadAndWait([&] {
        // There is no observer when the call came from the GUI thread with nothing pending.
        // Destroying it also cuts the connections to the senders' destroyed signals.
        if (observer)
            center.removeObserver(observer.get());
        observer.reset();
    });
    missing.sort();
    return missing;
}
