/*
 * Checks that OwnedWorker runs its jobs one after another on a named thread and hands their
 * results to callbacks on the GUI thread. Cancelling, a throwing job and the worker's destruction
 * must each keep a result from being delivered. Semaphores and atomics fix the moment at which the
 * test steps in, so the outcome does not depend on timing.
 */
#include "platform/OwnedWorker.h"

#include "LogCapture.h"

#include <QCoreApplication>
#include <QObject>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>

using platform::OwnedWorker;

namespace {

// The GUI thread is recognised by comparison with the application's own thread; a worker thread
// answers with the name its worker was given.
QString currentThreadName()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? QStringLiteral("GUI")
                                                                               : QThread::currentThread()->objectName();
}

} // namespace

TEST(OwnedWorker, JobsRunInOrderOnTheirThreadAndDeliverOnTheGuiThread)
{
    QObject owner;
    OwnedWorker worker(QStringLiteral("Thumbnails"), &owner);
    QStringList ran;
    QStringList delivered;
    for (int job = 0; job < 3; ++job)
        worker.start([job](const OwnedWorker::IsCancelled &) { return QStringLiteral("%1 on %2").arg(job).arg(currentThreadName()); },
                     [&](const QString &result) { delivered << result + " to " + currentThreadName(); });
    EXPECT_TRUE(delivered.isEmpty()) << "results wait for the event loop";
    // Delivers the results as well as waiting for the jobs: the list is complete right afterwards,
    // without a separate turn of the event loop.
    worker.waitForDone();
    EXPECT_EQ(delivered, QStringList({"0 on Thumbnails to GUI", "1 on Thumbnails to GUI", "2 on Thumbnails to GUI"}));
}

TEST(OwnedWorker, CancelStopsTheRunningJobDropsTheQueuedOnesAndDeliversNothing)
{
    QObject owner;
    OwnedWorker worker(QStringLiteral("Pages"), &owner);
    QSemaphore started;
    QSemaphore carryOn;
    std::atomic<bool> sawCancel = false;
    std::atomic<bool> queuedRan = false;
    QStringList delivered;
    worker.start(
        [&](const OwnedWorker::IsCancelled &isCancelled) {
            started.release();
            carryOn.acquire();
            sawCancel = isCancelled();
            return QStringLiteral("running");
        },
        [&](const QString &result) { delivered << result; });
    // Waits behind the running job. The assignment yields a bool, which is the result type its
    // callback takes.
    worker.start([&](const OwnedWorker::IsCancelled &) { return queuedRan = true; },
                 [&](bool) { delivered << QStringLiteral("queued"); });
    // Makes sure the first job is running before the cancel, so that it is stopped midway and not
    // dropped from the queue.
    started.acquire();
    worker.cancel();
    // Released only after cancel(), so the job's question is bound to come later and must be
    // answered with true.
    carryOn.release();
    worker.waitForDone();
    // Lets a result that was posted after all arrive, so that the empty list means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(queuedRan);
    EXPECT_TRUE(delivered.isEmpty());

    // The worker goes on with jobs started after the cancel.
    worker.start([](const OwnedWorker::IsCancelled &isCancelled) { return !isCancelled(); },
                 [&](bool fresh) { delivered << (fresh ? QStringLiteral("fresh") : QStringLiteral("cancelled")); });
    // The new job must not see the earlier cancel, which would make it deliver "cancelled".
    worker.waitForDone();
    EXPECT_EQ(delivered, QStringList{"fresh"});
}

TEST(OwnedWorker, ItsDestructorWaitsForTheRunningJobWhoseResultNeverArrives)
{
    QObject owner;
    bool delivered = false;
    // Lives outside the block, because the job writes to it while the worker's destructor waits.
    std::atomic<bool> finished = false;
    {
        OwnedWorker worker(QStringLiteral("Pages"), &owner);
        QSemaphore started;
        worker.start(
            [&](const OwnedWorker::IsCancelled &isCancelled) {
                started.release();
                // Ends only through a cancel, so the destructor has to request one before it
                // waits, or it would never return.
                while (!isCancelled())
                    QThread::yieldCurrentThread();
                finished = true;
                return 1;
            },
            [&](int) { delivered = true; });
        started.acquire();
    }
    EXPECT_TRUE(finished) << "the job ended before the worker went";
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

TEST(OwnedWorker, AJobThatThrowsIsLoggedAndTheNextOneRuns)
{
    LogCapture log;
    QObject owner;
    OwnedWorker worker(QStringLiteral("Pages"), &owner);
    QStringList delivered;
    // The explicit int gives the job a result type that fits its callback, although it never
    // returns.
    worker.start([](const OwnedWorker::IsCancelled &) -> int { throw std::runtime_error("unreadable"); },
                 [&](int) { delivered << QStringLiteral("thrown"); });
    worker.start([](const OwnedWorker::IsCancelled &) { return 2; }, [&](int) { delivered << QStringLiteral("next"); });
    worker.waitForDone();
    EXPECT_EQ(delivered, QStringList{"next"});
    // The line names the worker and carries the text of the exception.
    EXPECT_EQ(log.count("Pages: a job failed: unreadable"), 1);
}
