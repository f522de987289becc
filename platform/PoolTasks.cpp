#include "PoolTasks.h"

#include <QRunnable>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

namespace {

// What the caller and its helpers share; held by each helper, so that one
// still returning after the caller went on touches nothing gone.
struct SharedTasks
{
    SharedTasks(int count, const std::function<void(int)> &task) : count(count), task(task) {}

    // Takes tasks until none is left; answers whether it ran any.
    bool take()
    {
        bool ran = false;
        for (int index = next.fetch_add(1); index < count; index = next.fetch_add(1)) {
            task(index);
            ran = true;
        }
        return ran;
    }

    bool hasTasksLeft() const { return next.load() < count; }

    // A thread that is not the caller begins or ends taking part.
    void join()
    {
        const std::lock_guard lock(guard);
        ++helping;
    }
    void leave()
    {
        const std::lock_guard lock(guard);
        --helping;
        done.notify_all();
    }

    const int count;
    const std::function<void(int)> &task;
    // The first task is the caller's own.
    std::atomic<int> next = 1;
    std::mutex guard;
    std::condition_variable done;
    int helping = 0; // helpers queued or running, and threads taking part
};

// The calls under way, which threads waiting for their work take part in.
struct UnderWay
{
    std::mutex guard; // guards `calls`
    std::vector<std::shared_ptr<SharedTasks>> calls;
};

UnderWay &underWay()
{
    static UnderWay calls;
    return calls;
}

// Makes a call's tasks takeable by takePartInTasksUnderWay() while it lives.
class UnderWayEntry
{
public:
    explicit UnderWayEntry(std::shared_ptr<SharedTasks> shared) : _shared(std::move(shared))
    {
        UnderWay &open = underWay();
        const std::lock_guard lock(open.guard);
        open.calls.push_back(_shared);
    }
    ~UnderWayEntry()
    {
        UnderWay &open = underWay();
        const std::lock_guard lock(open.guard);
        open.calls.erase(std::find(open.calls.begin(), open.calls.end(), _shared));
    }
    UnderWayEntry(const UnderWayEntry &) = delete;
    UnderWayEntry &operator=(const UnderWayEntry &) = delete;

private:
    const std::shared_ptr<SharedTasks> _shared;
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
        shared->leave();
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
    std::optional<UnderWayEntry> entry(std::in_place, shared);
    const int helpers = std::min(count - 1, pool->maxThreadCount());
    std::vector<std::unique_ptr<TaskHelper>> queued;
    queued.reserve(size_t(std::max(0, helpers)));
    for (int helper = 0; helper < helpers; ++helper) {
        queued.push_back(std::make_unique<TaskHelper>(shared));
        shared->join();
        pool->start(queued.back().get());
    }
    task(0);
    shared->take();
    // No thread joins from now on; those that did are waited for below.
    entry.reset();
    for (const auto &helper : queued) {
        if (pool->tryTake(helper.get())) {
            const std::lock_guard lock(shared->guard);
            --shared->helping;
        }
    }
    std::unique_lock lock(shared->guard);
    shared->done.wait(lock, [&] { return shared->helping == 0; });
}

bool takePartInTasksUnderWay()
{
    bool ran = false;
    for (;;) {
        std::shared_ptr<SharedTasks> joined;
        {
            UnderWay &open = underWay();
            const std::lock_guard lock(open.guard);
            const auto found = std::find_if(open.calls.begin(), open.calls.end(),
                                            [](const auto &call) { return call->hasTasksLeft(); });
            if (found == open.calls.end())
                return ran;
            // Joined while listed: its caller waits for this thread before it returns.
            joined = *found;
            joined->join();
        }
        ran = joined->take() || ran;
        joined->leave();
    }
}

} // namespace platform
