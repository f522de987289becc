#include "platform/PoolTasks.h"

#include "OccupiedPool.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using platform::runTasksTakingPart;
using platform::takePartInTasksUnderWay;

namespace {

// How long a task waits for tasks run elsewhere before it goes on regardless,
// so that tasks nobody takes fail the test instead of hanging it.
constexpr int kGuardMs = 20000;

} // namespace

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
    std::atomic<int> onCaller = 0;
    std::atomic<int> elsewhere = 0;
    {
        OccupiedPool occupied;
        QThread *const caller = QThread::currentThread();
        runTasksTakingPart(5, [&](int) { ++(QThread::currentThread() == caller ? onCaller : elsewhere); },
                           occupied.pool());
        EXPECT_EQ(onCaller, 5);
        EXPECT_EQ(elsewhere, 0);
    }
    EXPECT_EQ(elsewhere, 0) << "a withdrawn helper ran late";
}

// A thread that would otherwise wait for the work of a call under way on
// another thread takes that call's tasks left: here the call's pool has no
// thread to give and its first task waits for the others, which only the
// thread taking part runs. The call returns once they have run; with no call
// under way nothing is taken.
TEST(PoolTasks, AWaitingThreadTakesPartInTasksUnderWay)
{
    EXPECT_FALSE(takePartInTasksUnderWay());
    OccupiedPool occupied;
    QSemaphore underWay;
    QSemaphore othersRan;
    bool firstSawTheOthers = false;
    std::mutex guard;
    std::multiset<int> taken;
    std::thread caller([&] {
        runTasksTakingPart(4, [&](int index) {
            if (index == 0) {
                underWay.release();
                firstSawTheOthers = othersRan.tryAcquire(3, kGuardMs);
                return;
            }
            {
                const std::lock_guard lock(guard);
                taken.insert(index);
            }
            othersRan.release();
        }, occupied.pool());
    });
    underWay.acquire();
    EXPECT_TRUE(takePartInTasksUnderWay());
    caller.join();
    EXPECT_TRUE(firstSawTheOthers);
    EXPECT_EQ(taken, (std::multiset<int>{1, 2, 3}));
    EXPECT_FALSE(takePartInTasksUnderWay());
}
