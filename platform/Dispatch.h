#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform {

bool isMainThread();

// Runs `fn` on the main (GUI) thread and returns after it has run: inline when
// already there, otherwise the caller blocks until the main thread has run it.
// The caller must not hold anything the main thread may wait for.
void performOnMainThreadAndWait(const std::function<void()> &fn);

// Negative delay: runs `fn` now, on the calling thread. Zero: queues it on the
// main thread after the work at hand. Positive: runs it on the main thread once
// `delaySeconds` have passed. Never waits unless the delay is negative.
void performAfterDelay(std::function<void()> fn, double delaySeconds);

// Work items run one at a time, in order, on a named thread of their own.
// The destructor runs what was already queued, then stops the thread.
class SerialQueue
{
public:
    explicit SerialQueue(const QString &name);
    ~SerialQueue();
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void async(std::function<void()> fn);
    // Runs `fn` on the queue and waits for it (never call from the queue itself).
    void sync(const std::function<void()> &fn);
    QString name() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
