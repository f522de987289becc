#pragma once

#include "AccelStandinControl.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstring>

// The stand-in measurement SDK as a test drives it: loaded (and so kept loaded
// across the application's own loading and unloading) and reset on creation;
// its control functions and what it recorded.
class AccelStandin
{
public:
    AccelStandin();
    ~AccelStandin();
    AccelStandin(const AccelStandin &) = delete;
    AccelStandin &operator=(const AccelStandin &) = delete;

    // The stand-in library and the one without its loader symbol.
    static QString libraryPath();
    static QString libraryWithoutLoaderPath();

    void setFailure(const char *entry, std::uint32_t status) const;
    void setScenario(AccelStandinScenario scenario) const;
    void setProoferPresence(std::int32_t presence) const;
    void setILSError(std::int32_t code) const;
    void setGroupCount(std::int32_t count) const;
    // Waits until no status thread runs. A test calls it before it releases
    // its SDK manager, whose last reference must not go inside a tick.
    void waitForStatusThreads() const;

    // One line per SDK call, e.g. "Open 1 EPSON (5)".
    QStringList callLog() const;
    // The lines of the call log that start with `entry` followed by a blank.
    QStringList calls(const QString &entry) const;
    QByteArray written() const;
    // Record fields that did not hold what they must ("DocStruct.unit"); empty when all did.
    QStringList checkErrors() const;
    // The last record the entry received (see AccelStandinControl.h).
    QByteArray record(const char *entry) const;
    template<typename Record>
    Record recordAs(const char *entry) const
    {
        Record r{};
        const QByteArray bytes = record(entry);
        if (bytes.size() == sizeof(Record))
            std::memcpy(&r, bytes.constData(), sizeof(Record));
        return r;
    }

private:
    void *symbol(const char *name) const;
    QByteArray copy(const char *name) const;

    void *_library = nullptr;
};
