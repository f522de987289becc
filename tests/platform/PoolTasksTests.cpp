#include "platform/PoolTasks.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

using platform::runTasksTakingPart;

// Every task runs once, the first on the calling thread, and the call
// returns only when all have run: with a pool to help, without one, and
// called from a pool thread.
TEST(PoolTasks, EveryTaskRunsOnceTheFirstOnTheCaller)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    for (const int count : {0, 1, 2, 7, 64}) {
        SCOPED_TRACE(count);
        std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
        std::mutex guard;
        std::set<QThread *> threads;
        QThread *first = nullptr;
        runTasksTakingPart(count, [&](int index) {
            ++runs[size_t(index)];
            const std::lock_guard lock(guard);
            threads.insert(QThread::currentThread());
            if (index == 0)
                first = QThread::currentThread();
        }, &pool);
        for (int index = 0; index < count; ++index)
            EXPECT_EQ(runs[size_t(index)], 1) << index;
        if (count > 0)
            EXPECT_EQ(first, QThread::currentThread());
        EXPECT_LE(threads.size(), 4u);
    }

    // From a pool thread of a pool of one: no helper can start, the caller does it all.
    QThreadPool one;
    one.setMaxThreadCount(1);
    std::atomic<int> sum = 0;
    one.start([&] { runTasksTakingPart(10, [&](int index) { sum += index; }, &one); });
    one.waitForDone();
    EXPECT_EQ(sum, 45);
}

// A pool whose threads are all taken does not hold the caller up: the tasks
// run on the caller, and the helper still queued is withdrawn, so that it
// never runs after the call has returned.
TEST(PoolTasks, ABusyPoolLeavesTheTasksToTheCaller)
{
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    QSemaphore started;
    QSemaphore release;
    pool.start([&] {
        started.release();
        release.acquire();
    });
    started.acquire();
    std::atomic<int> onCaller = 0;
    std::atomic<int> elsewhere = 0;
    QThread *const caller = QThread::currentThread();
    runTasksTakingPart(5, [&](int) { ++(QThread::currentThread() == caller ? onCaller : elsewhere); }, &pool);
    EXPECT_EQ(onCaller, 5);
    EXPECT_EQ(elsewhere, 0);
    release.release();
    pool.waitForDone();
    EXPECT_EQ(elsewhere, 0) << "a withdrawn helper ran late";
}
