/*
 * Talks to the test run's CUPS server as a client and waits for what its back-end writes. Paths
 * derive from the server's socket, and a job submitted here is found again by its queue name and
 * job id, which form the capture file's name. Both waits run a local event loop, so timers and
 * queued calls of the calling thread go on meanwhile.
 */
#include "TestCupsServer.h"

#include "printers/cups/MVXCupsSession.h"
#include "printers/manager/MVXPrinter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include <cups/cups.h>

namespace TestCupsServer {

QString socketPath()
{
    return qEnvironmentVariable("CUPS_SERVER");
}

QString captureFolder()
{
    return QFileInfo(socketPath()).absolutePath() + QStringLiteral("/capture");
}

MVXPrinter uniqueUsbPrinter(const QString &tag)
{
    // In the two-argument steps %1 is the tag and %2 the process id, so tag "a" in process 42
    // gives the serial "a-42". The escaped space is left alone, as "%20" is formed before the
    // markers are filled.
    const QString address = QStringLiteral("usb://Folvio/Test%20Printer?serial=%1-%2")
                                .arg(tag)
                                .arg(QCoreApplication::applicationPid());
    return MVXPrinter(QStringLiteral("Test Printer"), QStringLiteral("Folvio"), QStringLiteral("Default"), tag,
                      address, 0);
}

int submitRawJob(const QString &queueName, const QString &title, const QByteArray &bytes, bool held)
{
    MVXCupsSession::prepareThread();
    const QByteArray queue = queueName.toUtf8();
    cups_option_t *options = nullptr;
    int count = 0;
    if (held)
        count = cupsAddOption("job-hold-until", "indefinite", count, &options);
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // Job ids start at 1, which leaves 0 free to report a failure.
    if (jobId <= 0)
        return 0;
    // The steps must run in this order, and the first that fails skips those after it.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), jobId, nullptr, CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE
        || cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) != HTTP_STATUS_CONTINUE
        || cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK)
        return 0;
    return jobId;
}

std::optional<QByteArray> waitForCapture(const QString &queueName, int jobId, int timeoutMs)
{
    const QString path = captureFolder() + QStringLiteral("/%1-%2.prn").arg(queueName).arg(jobId);
    if (!QFile::exists(path)) {
        QFileSystemWatcher watcher({captureFolder()});
        QEventLoop loop;
        QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &loop, [&] {
            if (QFile::exists(path))
                loop.quit();
        });
        // The timer is bound to the loop, so it is dropped with it when the wait is skipped or
        // ends early.
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        // The file may have appeared while the watcher was being set up.
        if (!QFile::exists(path))
            loop.exec();
    }
    // A timeout is not told apart here: the missing file fails to open and gives nullopt.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    bool met = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Keeps the last answer, so a timeout returns false without asking again.
        met = condition();
        if (met)
            loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return met;
}

} // namespace TestCupsServer
