#include "canvas/drag/downloads/MVXDropWorker.h"

MVXDropWorker::MVXDropWorker(QObject *owner) : _owner(owner) {}

MVXDropWorker::~MVXDropWorker() = default;

void MVXDropWorker::run(const QString &name, Work work, Finished finished)
{
    _drops.push_back(std::make_unique<platform::OwnedWorker>(name, _owner));
    const auto drop = std::prev(_drops.end());
    (*drop)->start(std::move(work), [this, drop, finished = std::move(finished)](const QStringList &paths) {
        // Delivered only while this worker lives (its end cancels every
        // drop); the drop's thread has finished its one job, so it goes
        // before `finished` runs, which may end the owner.
        _drops.erase(drop);
        finished(paths);
    });
}
