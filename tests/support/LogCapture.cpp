#include "LogCapture.h"

#include <QtGlobal>

namespace {

QStringList *g_sink = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (g_sink)
        g_sink->append(message);
}

} // namespace

LogCapture::LogCapture()
{
    g_sink = &_messages;
    _previous = reinterpret_cast<void *>(qInstallMessageHandler(capture));
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(reinterpret_cast<QtMessageHandler>(_previous));
    g_sink = nullptr;
}

QStringList LogCapture::messages() const
{
    return _messages;
}

int LogCapture::count(const QString &fragment) const
{
    int n = 0;
    for (const QString &m : _messages)
        n += m.contains(fragment) ? 1 : 0;
    return n;
}
