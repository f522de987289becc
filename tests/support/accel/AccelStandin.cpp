#include "AccelStandin.h"

#include <QFile>

#include <cstring>
#include <dlfcn.h>
#include <stdexcept>

AccelStandin::AccelStandin()
{
    // RTLD_NOW makes an unresolved function fail here instead of in the middle of a test;
    // RTLD_LOCAL keeps the library's names out of the global lookup, so they are reached through
    // the handle.
    _library = dlopen(QFile::encodeName(libraryPath()).constData(), RTLD_NOW | RTLD_LOCAL);
    if (_library == nullptr)
        throw std::runtime_error(dlerror());
    reinterpret_cast<AccelStandinResetFn>(symbol("AccelStandinReset"))();
}

AccelStandin::~AccelStandin()
{
    // Gives back this object's reference only: the library stays loaded while the application
    // still holds it open.
    dlclose(_library);
}

QString AccelStandin::libraryPath()
{
    return QStringLiteral(FOLVIO_ACCEL_STANDIN);
}

QString AccelStandin::libraryWithoutLoaderPath()
{
    return QStringLiteral(FOLVIO_ACCEL_STANDIN_NO_LOADER);
}

void *AccelStandin::symbol(const char *name) const
{
    void *entry = dlsym(_library, name);
    if (entry == nullptr)
        throw std::runtime_error(name);
    return entry;
}

void AccelStandin::setFailure(const char *entry, std::uint32_t status) const
{
    reinterpret_cast<AccelStandinSetFailureFn>(symbol("AccelStandinSetFailure"))(entry, status);
}

void AccelStandin::setScenario(AccelStandinScenario scenario) const
{
    reinterpret_cast<AccelStandinSetIntFn>(symbol("AccelStandinSetScenario"))(scenario);
}

void AccelStandin::setProoferPresence(std::int32_t presence) const
{
    reinterpret_cast<AccelStandinSetIntFn>(symbol("AccelStandinSetProoferPresence"))(presence);
}

void AccelStandin::setILSError(std::int32_t code) const
{
    reinterpret_cast<AccelStandinSetIntFn>(symbol("AccelStandinSetILSError"))(code);
}

void AccelStandin::setGroupCount(std::int32_t count) const
{
    reinterpret_cast<AccelStandinSetIntFn>(symbol("AccelStandinSetGroupCount"))(count);
}

void AccelStandin::waitForStatusThreads() const
{
    reinterpret_cast<AccelStandinWaitFn>(symbol("AccelStandinWaitForStatusThreads"))();
}

QByteArray AccelStandin::copy(const char *name) const
{
    // Asked with a null buffer the function answers the size, and the second call fills a buffer
    // of just that size.
    const auto fn = reinterpret_cast<AccelStandinCopyFn>(symbol(name));
    QByteArray bytes(qsizetype(fn(nullptr, 0)), Qt::Uninitialized);
    fn(bytes.data(), std::uint64_t(bytes.size()));
    return bytes;
}

QStringList AccelStandin::callLog() const
{
    return QString::fromUtf8(copy("AccelStandinCallLog")).split(u'\n', Qt::SkipEmptyParts);
}

QStringList AccelStandin::calls(const QString &entry) const
{
    QStringList lines;
    for (const QString &line : callLog()) {
        // The blank keeps longer names out: "Open" matches "Open" and "Open 1 EPSON (5)", but not
        // "OpenAll 1".
        if (line == entry || line.startsWith(entry + u' '))
            lines.append(line);
    }
    return lines;
}

QByteArray AccelStandin::written() const
{
    return copy("AccelStandinWritten");
}

QStringList AccelStandin::checkErrors() const
{
    return QString::fromUtf8(copy("AccelStandinCheckErrors")).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray AccelStandin::record(const char *entry) const
{
    const auto fn = reinterpret_cast<AccelStandinCopyRecordFn>(symbol("AccelStandinRecord"));
    // Sized by a first call as in copy(); recordAs() relies on this length and answers a zeroed
    // record when it differs from its type's size.
    QByteArray bytes(qsizetype(fn(entry, nullptr, 0)), Qt::Uninitialized);
    fn(entry, bytes.data(), std::uint64_t(bytes.size()));
    return bytes;
}
