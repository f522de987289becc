/*
 * Runs decodes on up to four serial workers, at most one at a time on each, and takes waiting
 * requests for shown pictures before others. A request goes from the waiting list to a free slot,
 * its work runs on that slot's worker, and the completion it returns is posted back, where the
 * slot is freed and the next request started. The bookkeeping has no lock, so requests,
 * cancellations and completions must all run on the GUI thread.
 */
#include "MVXImageDecodeQueue.h"

#include "document/image/MVXImageCache.h"

#include "platform/Dispatch.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kMaxWorkers = 4;

// Made on first use (from the GUI thread); deleted while the application
// object is being destroyed, which lets the decodes they may hold finish, so
// that none is still running when the process exits.
std::array<std::unique_ptr<platform::SerialQueue>, kMaxWorkers> g_workers;

void stopWorkers()
{
    for (auto &worker : g_workers)
        worker.reset();
}

platform::SerialQueue &worker(int slot)
{
    std::unique_ptr<platform::SerialQueue> &made = g_workers.at(size_t(slot));
    if (!made) {
        const bool first = std::none_of(g_workers.cbegin(), g_workers.cend(), [](const auto &w) { return bool(w); });
        if (first)
            qAddPostRoutine(stopWorkers);
        made = std::make_unique<platform::SerialQueue>(QStringLiteral("MVXImage Queue"));
    }
    return *made;
}

} // namespace

// Eight hardware threads give 7, clamped to 4; a single one gives 0, raised to 1.
int MVXImageDecodeQueue::defaultWorkerCount()
{
    // Leaves a core to the GUI thread, which paints what the workers decode.
    return std::clamp(QThread::idealThreadCount() - 1, 1, kMaxWorkers);
}

MVXImageDecodeQueue::MVXImageDecodeQueue(int workers) : _running(size_t(std::clamp(workers, 1, kMaxWorkers)), nullptr)
{
}

MVXImageDecodeQueue &MVXImageDecodeQueue::shared()
{
    static MVXImageDecodeQueue queue(defaultWorkerCount());
    return queue;
}

void MVXImageDecodeQueue::request(const void *owner, Work work)
{
    // A waiting request keeps its place and only its work is replaced. Work already running is no
    // longer indexed, so a new request for that owner waits beside it and may overlap it in
    // another slot.
    if (const auto found = _index.constFind(owner); found != _index.constEnd()) {
        (*found)->work = std::move(work);
    } else {
        _waiting.push_back(Request{owner, std::move(work)});
        _index.insert(owner, std::prev(_waiting.end()));
    }
    startNext();
}

// Work that has already started is not stopped, and its completion still runs.
void MVXImageDecodeQueue::cancel(const void *owner)
{
    const auto found = _index.constFind(owner);
    if (found == _index.constEnd())
        return;
    _waiting.erase(*found);
    _index.erase(found);
}

bool MVXImageDecodeQueue::hasWorkForShownPictures() const
{
    const MVXImageCache &cache = MVXImageCache::sharedCache();
    const auto shown = [&cache](const void *owner) { return owner && cache.isShown(owner); };
    return std::any_of(_running.cbegin(), _running.cend(), shown)
        || std::any_of(_waiting.cbegin(), _waiting.cend(), [&](const Request &r) { return shown(r.owner); });
}

// The waiting list must not be empty, since the fallback is its first, oldest request.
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
    for (size_t slot = 0; slot < _running.size() && !_waiting.empty(); ++slot) {
        if (_running[slot])
            continue;
        const auto chosen = next();
        Work work = std::move(chosen->work);
        _running[slot] = chosen->owner;
        _index.remove(chosen->owner);
        _waiting.erase(chosen);
        worker(int(slot)).async([this, slot, work = std::move(work)] {
            Completion completion = work();
            platform::performAfterDelay(
                [this, slot, completion = std::move(completion)] {
                    // Freed before the completion runs, so that a request made inside it can use
                    // this slot at once.
                    _running[slot] = nullptr;
                    if (completion)
                        completion();
                    startNext();
                },
                0);
        });
    }
}
