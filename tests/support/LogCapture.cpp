#include "LogCapture.h"

#include <QtGlobal>

#include <mutex>

namespace {

// Messages come from any thread of the code under test (a worker logging while
// the test's thread does): the list is only touched under this lock.
std::mutex g_sinkMutex;
QStringList *g_sink = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        g_sink->append(message);
}

} // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard lock(g_sinkMutex);
        g_sink = &_messages;
    }
    _previous = reinterpret_cast<void *>(qInstallMessageHandler(capture));
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(reinterpret_cast<QtMessageHandler>(_previous));
    std::lock_guard lock(g_sinkMutex);
    g_sink = nullptr;
}

QStringList LogCapture::messages() const
{
    std::lock_guard lock(g_sinkMutex);
    return _messages;
}

int LogCapture::count(const QString &fragment) const
{
    int n = 0;
    for (const QString &m : messages())
        n += m.contains(fragment) ? 1 : 0;
    return n;
}
