/*
 * Runs a function on its own QThread while a local event loop keeps the calling thread responsive.
 */
#include "RunOffGuiThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <memory>

void runOffGuiThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    QEventLoop loop;
    // Connected before the start, so that even very short work ends the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
    // Delivers events still queued when the loop quit.
    QCoreApplication::processEvents();
}
