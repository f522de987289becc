#pragma once

#include <QSemaphore>
#include <QThreadPool>

// A thread pool of one thread, kept busy from construction until the pool
// goes: whatever is started on it queues, so a caller of runTasksTakingPart
// gets no helper from it. Let go on every way out of the test.
class OccupiedPool
{
public:
    OccupiedPool()
    {
        _pool.setMaxThreadCount(1);
        QSemaphore started;
        _pool.start([this, &started] {
            started.release();
            _release.acquire();
        });
        started.acquire();
    }
    ~OccupiedPool()
    {
        _release.release();
        _pool.waitForDone();
    }
    OccupiedPool(const OccupiedPool &) = delete;
    OccupiedPool &operator=(const OccupiedPool &) = delete;

    QThreadPool *pool() { return &_pool; }

private:
    QSemaphore _release;
    QThreadPool _pool;
};
