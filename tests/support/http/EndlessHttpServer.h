#pragma once

#include <QUrl>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// An HTTP server on 127.0.0.1 that answers its first connection with 200
// and a body that never ends, on a thread of its own, so that it sends as
// fast as the client takes, whatever the client's own thread does. It
// counts the bytes the client's side took: what a download held, buffered
// or not, once it has stopped. The connection stays until the client
// closes it.
class EndlessHttpServer
{
public:
    // How the body is framed: unframed until the connection closes, or in
    // chunks.
    enum class Framing { Unframed, Chunked };

    explicit EndlessHttpServer(Framing framing);
    // Closes the connection and ends the thread.
    ~EndlessHttpServer();

    QUrl url() const;
    // Body bytes handed to the connection so far; settled once the client
    // has closed it.
    qint64 bytesSent() const { return _sent.load(); }
    // Blocks the calling thread, running none of its events, until the
    // client's request has been answered with body bytes, or `limit` has
    // passed; whether it has. Shows that a download runs while that thread
    // is busy.
    bool waitForBodySent(std::chrono::milliseconds limit);
    // Waits until the client has closed the connection (and no byte more
    // can be sent).
    void waitUntilClosed();

private:
    void serve();

    const Framing _framing;
    int _listener = -1;
    int _port = 0;
    std::atomic<int> _connection{-1};
    std::atomic<qint64> _sent{0};
    std::mutex _takenLock;
    std::condition_variable _taken;
    std::thread _thread;
};
