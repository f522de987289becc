/*
 * Checks on which thread and in which order the dispatch functions and SerialQueue run their work.
 * Tests that need the main thread to serve posted work turn its event loop with spinUntil().
 */
#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

using namespace platform;

namespace {

// Runs the event loop until `done` or a generous deadline, so a broken
// dispatch fails the test instead of hanging it.
template<typename Pred>
bool spinUntil(Pred done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Asks once more, so that work finished in the last round before the deadline still counts.
    return done();
}

} // namespace

TEST(Dispatch, MainThreadWorkRunsInlineOnTheMainThread)
{
    bool ran = false;
    // No event loop runs here. Work that was posted and waited for would leave the main thread
    // waiting for itself.
    performOnMainThreadAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(Dispatch, WorkerWaitsUntilTheMainThreadHasRunTheCallable)
{
    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> workerResumedAfter = false;
    std::atomic<bool> finished = false;
    QThread *worker = QThread::create([&] {
        performOnMainThreadAndWait([&] { ranOnMain = isMainThread(); });
        // Read straight after the call returns: it would be false if the worker had gone on before
        // the callable ran.
        workerResumedAfter = ranOnMain.load();
        finished = true;
    });
    worker->start();
    // The loop has to turn before wait(), since the worker is blocked until the main thread runs
    // its callable.
    EXPECT_TRUE(spinUntil([&] { return finished.load(); }));
    worker->wait();
    delete worker;
    EXPECT_TRUE(ranOnMain);
    EXPECT_TRUE(workerResumedAfter);
}

TEST(Dispatch, DelaysBelowZeroRunNowZeroAndAboveLater)
{
    QStringList order;
    performAfterDelay([&] { order << "now"; }, -1);
    performAfterDelay([&] { order << "zero"; }, 0);
    performAfterDelay([&] { order << "later"; }, 0.05);
    order << "returned";
    // A delay of 0 is not inline: it still waits for the event loop, unlike -1.
    EXPECT_EQ(order, QStringList({"now", "returned"}));
    EXPECT_TRUE(spinUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, QStringList({"now", "returned", "zero", "later"}));
}

TEST(Dispatch, SerialQueueRunsInOrderOnItsOwnThread)
{
    // Declared outside the block because the queue's destructor still runs jobs that write to it.
    std::vector<int> seen;
    QThread *queueThread = nullptr;
    {
        SerialQueue queue("MVXImage Queue");
        EXPECT_EQ(queue.name(), "MVXImage Queue");
        for (int i = 0; i < 100; ++i)
            queue.async([&seen, i] { seen.push_back(i); });
        // Returns after the job has run, so queueThread is set and can be read without a lock.
        queue.sync([&] { queueThread = QThread::currentThread(); });
        queue.async([&seen] { seen.push_back(100); });
    } // the destructor runs what was queued
    ASSERT_EQ(seen.size(), 101u);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_NE(queueThread, QThread::currentThread());
}
