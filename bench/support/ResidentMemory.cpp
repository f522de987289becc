#include "ResidentMemory.h"

#include <QFile>

#include <sys/resource.h>

namespace ResidentMemory {

namespace {

// A field of /proc/<process>/status in MB; negative when it cannot be read.
double statusFieldMB(const QByteArray &field, const QString &process = QStringLiteral("self"))
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

double currentMB()
{
    return statusFieldMB("VmRSS:");
}

double peakMB()
{
    if (const double mark = statusFieldMB("VmHWM:"); mark >= 0)
        return mark;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

double peakMBOf(qint64 pid)
{
    return statusFieldMB("VmHWM:", QString::number(pid));
}

void resetPeak()
{
    // "5" resets the peak resident set size to the present one (Linux).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace ResidentMemory
