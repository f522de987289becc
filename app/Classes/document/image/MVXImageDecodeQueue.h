#pragma once

#include <QHash>

#include <functional>
#include <list>
#include <vector>

// The display decodes of all images, on up to defaultWorkerCount() worker
// threads "MVXImage Queue" (made on first use, drained and stopped while the
// application object is destroyed). Requests wait on the GUI thread until a
// worker is free; the next to run is the oldest request of a picture shown on
// screen (MVXImageCache::isShown), or the oldest request when no shown picture
// waits. So the pictures in view decode before those of pages far away, side
// by side on several cores, and a picture scrolled into view overtakes the
// ones scrolled past. A request replaces the owner's waiting one; work the
// owner asked for earlier may still be running beside it, so an owner tells
// its answers apart itself (MVXImage drops all but the newest).
//
// GUI thread only, except the work itself.
class MVXImageDecodeQueue
{
public:
    // Runs on the GUI thread once the work is done; may be empty.
    using Completion = std::function<void()>;
    // Runs on the worker. It may read only what it captured and must touch no
    // model object; what it answers runs on the GUI thread.
    using Work = std::function<Completion()>;

    static MVXImageDecodeQueue &shared();

    // At most kMaxWorkers (4); the shared queue has defaultWorkerCount().
    explicit MVXImageDecodeQueue(int workers = 1);
    static int defaultWorkerCount();
    MVXImageDecodeQueue(const MVXImageDecodeQueue &) = delete;
    MVXImageDecodeQueue &operator=(const MVXImageDecodeQueue &) = delete;

    // Queues `work` for `owner` (any address naming the requester), in place
    // of the owner's waiting request when it has one (keeping that one's turn).
    void request(const void *owner, Work work);
    // Forgets the owner's waiting request; work already running goes on.
    void cancel(const void *owner);
    bool isWaiting(const void *owner) const { return _index.contains(owner); }
    qsizetype waitingCount() const { return _index.size(); }
    // A picture shown on screen (MVXImageCache::isShown) waits for its decode
    // or is being decoded: work for pages out of view waits until it is done.
    bool hasWorkForShownPictures() const;

private:
    struct Request
    {
        const void *owner;
        Work work;
    };
    using Requests = std::list<Request>; // oldest first

    void startNext();
    Requests::iterator next();

    Requests _waiting;
    QHash<const void *, Requests::iterator> _index;
    std::vector<const void *> _running; // per worker slot, the owner of the work it runs; null when free
};
