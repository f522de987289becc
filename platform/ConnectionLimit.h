#pragma once

#include <QList>
#include <QPointer>

#include <chrono>
#include <functional>

class QObject;

namespace platform {

// What a listener of the program takes from any peer that connects (the
// catalogue bridge on 127.0.0.1, the hand-over socket of later starts): at
// most `maxConnections` at once, each for at most `lifetime`. A connection
// that comes while the listener is full ends the oldest one, which a peer
// with real work has long finished: idle or slow peers cannot keep the
// program's descriptors or shut a real peer out for long.
//
// A connection is any object that ends with its `close` function (a socket:
// abort()) and is deleted some time after; it counts until it is deleted.
// Lives on the listener's thread, with its connections.
class ConnectionLimit final
{
public:
    struct Limits
    {
        int maxConnections = 16;
        std::chrono::milliseconds lifetime{10000};
    };

    explicit ConnectionLimit(Limits limits) : _limits(limits) {}
    ConnectionLimit(const ConnectionLimit &) = delete;
    ConnectionLimit &operator=(const ConnectionLimit &) = delete;

    const Limits &limits() const { return _limits; }

    // Counts `connection` in, closing the oldest one first when the listener
    // is full, and closes `connection` once its lifetime is over.
    void admit(QObject *connection, const std::function<void()> &close);
    // The connections counted now.
    int count();

private:
    struct Admitted
    {
        QPointer<QObject> connection;
        std::function<void()> close;
    };

    void forgetEnded();

    Limits _limits;
    QList<Admitted> _admitted; // oldest first
};

} // namespace platform
