#pragma once

#include <QString>

#include <sys/types.h>

// Connections that a child process opens to a listener of this process and
// holds without a word, as a hostile local process would: up to `count`, the
// child's own limit of descriptors raised for them, so that they may be more
// than this process could hold. The child holds them until the object goes;
// it is then ended and reaped.
class IdleConnections
{
public:
    // To 127.0.0.1:`port`, or to the local socket at `path`.
    IdleConnections(quint16 port, int count);
    IdleConnections(const QString &path, int count);
    ~IdleConnections();
    IdleConnections(const IdleConnections &) = delete;
    IdleConnections &operator=(const IdleConnections &) = delete;

    // Runs this thread's events (the listener may live there) until the
    // child has opened what it could; how many it opened.
    int waitUntilOpened();

private:
    void start(const QString &path, quint16 port, int count);

    pid_t _child = -1;
    int _report = -1; // the child writes its count here
    int _hold = -1;   // the child holds its connections until this closes
};
