#pragma once

#include <QtGlobal>

// A port on 127.0.0.1 that refuses every connection for as long as this
// object lives: a socket bound to it that never listens. A server closed
// right after it was given a port would free the port for any other test
// running meanwhile to take.
class RefusingPort
{
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort &) = delete;
    RefusingPort &operator=(const RefusingPort &) = delete;

    // 0 when no socket could be bound.
    quint16 port() const { return _port; }

private:
    int _socket = -1;
    quint16 _port = 0;
};
