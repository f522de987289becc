#include "PoolTasks.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace {

// What the caller and its helpers share; held by each helper, so that one
// still returning after the caller went on touches nothing gone.
struct SharedTasks
{
    SharedTasks(int count, const std::function<void(int)> &task) : count(count), task(task) {}

    // Takes tasks until none is left.
    void take()
    {
        for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1))
            task(index);
    }

    const int count;
    const std::function<void(int)> &task;
    // The first task is the caller's own.
    std::atomic<int> next = 1;
    std::mutex guard;
    std::condition_variable done;
    int helping = 0; // helpers queued or running
};

class TaskHelper final : public QRunnable
{
public:
    explicit TaskHelper(std::shared_ptr<SharedTasks> shared) : _shared(std::move(shared)) { setAutoDelete(false); }

    void run() override
    {
        // The caller may destroy this helper once it is told: what is used
        // after that is held here.
        const std::shared_ptr<SharedTasks> shared = _shared;
        shared->take();
        const std::lock_guard lock(shared->guard);
        --shared->helping;
        shared->done.notify_all();
    }

private:
    const std::shared_ptr<SharedTasks> _shared;
};

} // namespace

void runTasksTakingPart(int count, const std::function<void(int)> &task, QThreadPool *pool)
{
    if (count <= 0)
        return;
    if (!pool)
        pool = QThreadPool::globalInstance();
    const auto shared = std::make_shared<SharedTasks>(count, task);
    const int helpers = std::min(count - 1, pool->maxThreadCount());
    std::vector<std::unique_ptr<TaskHelper>> queued;
    queued.reserve(size_t(std::max(0, helpers)));
    for (int helper = 0; helper < helpers; ++helper) {
        queued.push_back(std::make_unique<TaskHelper>(shared));
        {
            const std::lock_guard lock(shared->guard);
            ++shared->helping;
        }
        pool->start(queued.back().get());
    }
    task(0);
    shared->take();
    for (const auto &helper : queued) {
        if (pool->tryTake(helper.get())) {
            const std::lock_guard lock(shared->guard);
            --shared->helping;
        }
    }
    std::unique_lock lock(shared->guard);
    shared->done.wait(lock, [&] { return shared->helping == 0; });
}

} // namespace platform
