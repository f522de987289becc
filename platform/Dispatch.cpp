/*
 * Moves closures between threads through Qt's event queues. The free functions post to the
 * QCoreApplication object, so a closure runs in the thread that object lives in, and they need the
 * application to exist for that hop. SerialQueue posts to a plain QObject moved to its own
 * QThread, whose event loop gives the one-at-a-time order.
 */
#include "Dispatch.h"

#include "Assert.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

namespace platform {

namespace {

QObject *mainThreadContext()
{
    return QCoreApplication::instance();
}

} // namespace

bool isMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void performOnMainThreadAndWait(const std::function<void()> &fn)
{
    QObject *context = mainThreadContext();
    FOLVIO_ASSERT(context != nullptr, return);
    // A blocking queued call to the caller's own thread would deadlock, so run the closure inline.
    if (isMainThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(context, fn, Qt::BlockingQueuedConnection);
}

void performAfterDelay(std::function<void()> fn, double delaySeconds)
{
    if (delaySeconds < 0) {
        fn();
        return;
    }
    QObject *context = mainThreadContext();
    FOLVIO_ASSERT(context != nullptr, return);
    if (delaySeconds == 0) {
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
        return;
    }
    // The fraction of a millisecond is cut off: 0.25 gives 250 ms, 0.0004 gives 0 ms and still
    // goes through the timer.
    const auto ms = std::chrono::milliseconds(qint64(delaySeconds * 1000.0));
    // A timer must be started from its context's thread; hop there first.
    QMetaObject::invokeMethod(context, [context, ms, fn = std::move(fn)]() mutable {
        QTimer::singleShot(ms, context, std::move(fn));
    }, Qt::QueuedConnection);
}

struct SerialQueue::Private
{
    QThread thread;
    QObject *worker = nullptr; // lives on `thread`; deleted there when it finishes
};

SerialQueue::SerialQueue(const QString &name) : d(std::make_unique<Private>())
{
    d->thread.setObjectName(name);
    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    d->worker = new QObject;
    d->worker->moveToThread(&d->thread);
    QObject::connect(&d->thread, &QThread::finished, d->worker, &QObject::deleteLater);
    d->thread.start();
}

SerialQueue::~SerialQueue()
{
    // quit() is queued behind the items already posted, so they all still run.
    QMetaObject::invokeMethod(d->worker, [this] { d->thread.quit(); }, Qt::QueuedConnection);
    // Destroying a QThread that is still running is fatal, so it must have ended before `d` is
    // released.
    d->thread.wait();
}

void SerialQueue::async(std::function<void()> fn)
{
    QMetaObject::invokeMethod(d->worker, std::move(fn), Qt::QueuedConnection);
}

void SerialQueue::sync(const std::function<void()> &fn)
{
    FOLVIO_ASSERT(QThread::currentThread() != &d->thread, return);
    QSemaphore done;
    // Capturing by reference works because this frame stays blocked in acquire() until the item
    // has released the semaphore.
    async([&] {
        fn();
        done.release();
    });
    done.acquire();
}

QString SerialQueue::name() const
{
    return d->thread.objectName();
}

} // namespace platform
