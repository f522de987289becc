#include "canvas/drag/downloads/MVXDropWorker.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

void MVXDropWorker::run(const QString &name, QObject *receiver, Work work, Finished finished)
{
    const QPointer<QObject> target(receiver);
    QThread *worker = QThread::create([target, work = std::move(work), finished = std::move(finished)] {
        const QStringList paths = work();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, finished, paths] {
                if (target)
                    finished(paths);
            },
            Qt::QueuedConnection);
    });
    worker->setObjectName(name);
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}
