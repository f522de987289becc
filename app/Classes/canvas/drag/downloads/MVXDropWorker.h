#pragma once

#include "platform/OwnedWorker.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <list>
#include <memory>

class QObject;

// What a drop fetches before it can import (downloads, exports of catalogue
// images) waits on a thread of its own, never on the GUI thread: one thread
// per drop, so drops do not wait for each other. The work belongs to the
// object the drop landed on: when the worker goes with it, every drop's work
// is cancelled and waited for, and no result is delivered any more.
// GUI thread only.
class MVXDropWorker final
{
public:
    using IsCancelled = platform::OwnedWorker::IsCancelled;
    using Work = std::function<QStringList(const IsCancelled &)>;
    using Finished = std::function<void(const QStringList &paths)>;

    // Results are delivered with `owner` as the receiver; it outlives the worker.
    explicit MVXDropWorker(QObject *owner);
    // Cancels the work of every drop and waits for it.
    ~MVXDropWorker();
    MVXDropWorker(const MVXDropWorker &) = delete;
    MVXDropWorker &operator=(const MVXDropWorker &) = delete;

    // Runs `work` on a new thread named `name`, then hands its paths to
    // `finished` on the GUI thread. `work` must not touch model objects or
    // widgets; long work asks its IsCancelled between steps.
    void run(const QString &name, Work work, Finished finished);
    // The drops whose work has not been delivered yet.
    qsizetype pending() const { return qsizetype(_drops.size()); }

private:
    QObject *_owner;
    std::list<std::unique_ptr<platform::OwnedWorker>> _drops;
};
