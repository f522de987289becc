#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

// A gate that work on other threads waits at until the test opens it, made so
// that a test that fails early (a failed ASSERT returns at once) neither
// hangs nor leaves work behind that uses what the test has destroyed.
//
// Work waits through a Waiter, a copy that keeps the gate's state alive
// however long the work takes. When the WorkGate goes, on every way out of
// the test, it opens and drains: it runs the event loop until no work waits
// at it any more and `settled` holds (what the work hands back to the GUI
// thread has arrived), for at most a minute. Declare it after everything the
// work or its answers use, so that it goes first. GUI thread only, except
// Waiter::wait().
class WorkGate
{
    struct State
    {
        QSemaphore gate;
        std::atomic<int> waiting{0};
    };

public:
    class Waiter
    {
    public:
        // Blocks until the gate is open.
        void wait() const
        {
            ++_state->waiting;
            _state->gate.acquire();
            _state->gate.release();
            --_state->waiting;
        }

    private:
        friend class WorkGate;
        explicit Waiter(std::shared_ptr<State> state) : _state(std::move(state)) {}
        std::shared_ptr<State> _state;
    };

    explicit WorkGate(std::function<bool()> settled = {}) : _settled(std::move(settled)) {}
    ~WorkGate()
    {
        open();
        const QDeadlineTimer deadline(60 * 1000);
        while ((_state->waiting > 0 || (_settled && !_settled())) && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
    }
    WorkGate(const WorkGate &) = delete;
    WorkGate &operator=(const WorkGate &) = delete;

    Waiter waiter() const { return Waiter(_state); }
    // Lets all work through, now and from then on.
    void open()
    {
        if (!_open.exchange(true))
            _state->gate.release();
    }
    // Work waiting at the gate now.
    int waiting() const { return _state->waiting; }
    // Runs the event loop until `count` pieces of work wait at the gate (at
    // most a minute); whether they do.
    bool reached(int count) const
    {
        const QDeadlineTimer deadline(60 * 1000);
        while (_state->waiting < count && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        return _state->waiting >= count;
    }

private:
    std::shared_ptr<State> _state = std::make_shared<State>();
    std::function<bool()> _settled;
    std::atomic<bool> _open{false};
};
