#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment variable (e.g. one of the stand-in plug-in's) for the
// life of the object; processes started meanwhile inherit it.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const QByteArray &value) : _name(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(_name); }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *_name;
};
