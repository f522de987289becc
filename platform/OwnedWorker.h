#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class QObject;
class QThread;

namespace platform {

// Background work that belongs to an object of the GUI thread (a dialog, a
// window, a model) and never outlives it. Jobs run one at a time, in the
// order they were started, on a named thread of the worker's own; the result
// of each goes to its delivery on the GUI thread, with `context` as the
// receiver.
//
// cancel() drops the jobs not begun yet, tells the running one (its
// IsCancelled turns true) and keeps every result not delivered yet from being
// delivered. The destructor cancels and waits for the running job, so once
// it has returned no work of the owner's runs and no delivery reaches it.
//
// Made, used and destroyed on the GUI thread; `context` lives on that thread
// and outlives the worker (it is usually the owner itself). Work must not wait
// for the GUI thread, which may be waiting for it; it must not throw (an
// exception is caught, logged and the job delivers nothing).
class OwnedWorker final
{
public:
    // Asked by long work between its steps: true once the job was cancelled.
    using IsCancelled = std::function<bool()>;

    OwnedWorker(const QString &threadName, QObject *context);
    ~OwnedWorker();
    OwnedWorker(const OwnedWorker &) = delete;
    OwnedWorker &operator=(const OwnedWorker &) = delete;

    // Queues `work` (called as work(isCancelled) on the worker thread, returning
    // a value) and `deliver` (called with that value on the GUI thread).
    template<typename Work, typename Deliver>
    void start(Work work, Deliver deliver)
    {
        using Result = std::invoke_result_t<Work &, const IsCancelled &>;
        post([work = std::move(work), deliver = std::move(deliver)](const IsCancelled &cancelled) mutable {
            auto result = std::make_shared<Result>(work(cancelled));
            return Delivery([deliver, result] { deliver(std::move(*result)); });
        });
    }

    void cancel();

    // Blocks until every job started so far has run, then delivers the results
    // still due: for owners that must settle first, and for tests.
    void waitForDone();

    QString threadName() const;

private:
    using Delivery = std::function<void()>;
    using Job = std::function<Delivery(const IsCancelled &)>;
    struct State;

    void post(Job job);
    void run();

    std::shared_ptr<State> _state;
    std::unique_ptr<QThread> _thread;
};

} // namespace platform
