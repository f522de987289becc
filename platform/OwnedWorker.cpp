/*
 * Runs jobs on one thread and sends each result back as a queued call to the context. post()
 * stamps a job with the current generation; cancel() raises the generation, so stamps made before
 * it no longer match, both for a running job and for a delivery already posted. The state is
 * shared by the worker, the thread and the posted deliveries, and lasts until the last of them
 * lets go.
 */
#include "OwnedWorker.h"

#include "Assert.h"
#include "Log.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <deque>
#include <exception>

namespace platform {

struct OwnedWorker::State
{
    QObject *context = nullptr;
    // Raised by cancel(): a job started under an older generation is cancelled.
    std::atomic<quint64> generation = 0;

    QMutex mutex; // guards the fields below
    // Serves both directions: the thread waits for a job or for stopping, waitForDone() for an
    // empty queue and an idle thread.
    QWaitCondition changed;
    std::deque<std::pair<quint64, Job>> jobs;
    bool running = false;
    bool stopping = false;
};

OwnedWorker::OwnedWorker(const QString &threadName, QObject *context) : _state(std::make_shared<State>())
{
    FOLVIO_ASSERT(context != nullptr, );
    _state->context = context;
    // The thread holds the state, never the worker: it may still be posting
    // a result while the worker is being destroyed.
    _thread.reset(QThread::create([state = _state] {
        for (;;) {
            std::pair<quint64, Job> job;
            {
                QMutexLocker lock(&state->mutex);
                while (state->jobs.empty() && !state->stopping)
                    state->changed.wait(&state->mutex);
                if (state->stopping)
                    return;
                job = std::move(state->jobs.front());
                state->jobs.pop_front();
                // Set under the same lock as the pop, so that waitForDone() cannot find the queue
                // empty and take a job just begun for finished.
                state->running = true;
            }
            const quint64 generation = job.first;
            const IsCancelled isCancelled = [&state = *state, generation] { return state.generation != generation; };
            if (!isCancelled()) {
                try {
                    Delivery delivery = job.second(isCancelled);
                    QMetaObject::invokeMethod(
                        state->context,
                        [state, generation, delivery = std::move(delivery)] {
                            // Compared again on the receiving side, since cancel() may come after
                            // the result was posted.
                            if (state->generation == generation)
                                delivery();
                        },
                        Qt::QueuedConnection);
                } catch (const std::exception &error) {
                    qCWarning(lcPlatform, "%s: a job failed: %s", qPrintable(QThread::currentThread()->objectName()),
                              error.what());
                } catch (...) {
                    qCWarning(lcPlatform, "%s: a job failed", qPrintable(QThread::currentThread()->objectName()));
                }
            }
            // The delivery is posted before `running` falls, so waitForDone() finds it waiting
            // when it wakes.
            const QMutexLocker lock(&state->mutex);
            state->running = false;
            state->changed.wakeAll();
        }
    }));
    _thread->setObjectName(threadName);
    _thread->start();
}

OwnedWorker::~OwnedWorker()
{
    cancel();
    {
        const QMutexLocker lock(&_state->mutex);
        // Changed under the mutex, so the thread cannot miss the wake-up between testing the flag
        // and starting to wait.
        _state->stopping = true;
        _state->changed.wakeAll();
    }
    _thread->wait();
}

void OwnedWorker::post(Job job)
{
    const QMutexLocker lock(&_state->mutex);
    _state->jobs.emplace_back(_state->generation.load(), std::move(job));
    _state->changed.wakeAll();
}

void OwnedWorker::cancel()
{
    const QMutexLocker lock(&_state->mutex);
    _state->jobs.clear();
    ++_state->generation;
}

void OwnedWorker::waitForDone()
{
    {
        QMutexLocker lock(&_state->mutex);
        while (!_state->jobs.empty() || _state->running)
            _state->changed.wait(&_state->mutex);
    }
    // Runs the queued deliveries now instead of at the next turn of the event loop, along with any
    // other queued call waiting for the context.
    QCoreApplication::sendPostedEvents(_state->context, QEvent::MetaCall);
}

QString OwnedWorker::threadName() const
{
    return _thread->objectName();
}

} // namespace platform
