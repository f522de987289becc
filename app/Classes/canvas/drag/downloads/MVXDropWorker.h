#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// What a drop fetches before it can import (downloads, exports of catalogue
// images) waits on a thread of its own, never on the GUI thread: one thread
// per drop, so drops do not wait for each other.
class MVXDropWorker final
{
public:
    MVXDropWorker() = delete;

    using Work = std::function<QStringList()>;
    using Finished = std::function<void(const QStringList &paths)>;

    // Runs `work` on a new thread named `name`, then hands its paths to
    // `finished` on the GUI thread, unless `receiver` has gone by then.
    // `work` must not touch model objects or widgets. Called on the GUI
    // thread; the thread goes away by itself once done.
    static void run(const QString &name, QObject *receiver, Work work, Finished finished);
};
