#include "MVXImageDecodeQueue.h"

#include "document/image/MVXImageCache.h"

#include "platform/Dispatch.h"

#include <QCoreApplication>

namespace {

// Made on first use (from the GUI thread); deleted while the application
// object is being destroyed, which lets the one decode it may hold finish, so
// that none is still running when the process exits.
platform::SerialQueue *g_worker = nullptr;

void stopWorker()
{
    delete g_worker;
    g_worker = nullptr;
}

platform::SerialQueue &worker()
{
    if (!g_worker) {
        g_worker = new platform::SerialQueue(QStringLiteral("MVXImage Queue"));
        qAddPostRoutine(stopWorker);
    }
    return *g_worker;
}

} // namespace

MVXImageDecodeQueue &MVXImageDecodeQueue::shared()
{
    static MVXImageDecodeQueue queue;
    return queue;
}

void MVXImageDecodeQueue::request(const void *owner, Work work)
{
    if (const auto found = _index.constFind(owner); found != _index.constEnd()) {
        (*found)->work = std::move(work);
    } else {
        _waiting.push_back(Request{owner, std::move(work)});
        _index.insert(owner, std::prev(_waiting.end()));
    }
    startNext();
}

void MVXImageDecodeQueue::cancel(const void *owner)
{
    const auto found = _index.constFind(owner);
    if (found == _index.constEnd())
        return;
    _waiting.erase(*found);
    _index.erase(found);
}

MVXImageDecodeQueue::Requests::iterator MVXImageDecodeQueue::next()
{
    const MVXImageCache &cache = MVXImageCache::sharedCache();
    for (auto it = _waiting.begin(); it != _waiting.end(); ++it) {
        if (cache.isShown(it->owner))
            return it;
    }
    return _waiting.begin();
}

void MVXImageDecodeQueue::startNext()
{
    if (_running || _waiting.empty())
        return;
    const auto chosen = next();
    Work work = std::move(chosen->work);
    _index.remove(chosen->owner);
    _waiting.erase(chosen);
    _running = true;
    worker().async([this, work = std::move(work)] {
        Completion completion = work();
        platform::performAfterDelay(
            [this, completion = std::move(completion)] {
                _running = false;
                if (completion)
                    completion();
                startNext();
            },
            0);
    });
}
