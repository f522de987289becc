/*
 * Accepts one loopback connection on its own thread and sends the same block over and over until
 * the client goes away or the destructor shuts the sockets down. The constructor settles the port
 * before the thread starts. Progress reaches the caller through an atomic byte count, and a
 * condition variable announces the first block sent.
 */
#include "EndlessHttpServer.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

EndlessHttpServer::EndlessHttpServer(Framing framing) : _framing(framing)
{
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Port 0, left by the zeroed address, lets the system pick a free one; getsockname() reads it
    // back.
    if (::bind(_listener, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(_listener, 1) == 0 &&
        ::getsockname(_listener, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        _port = ntohs(address.sin_port);
    _thread = std::thread([this] { serve(); });
}

EndlessHttpServer::~EndlessHttpServer()
{
    // Wakes a blocked accept() or send().
    ::shutdown(_listener, SHUT_RDWR);
    const int connection = _connection.load();
    if (connection >= 0)
        ::shutdown(connection, SHUT_RDWR);
    // Joined before closing, so the thread never uses a descriptor number that has been handed out
    // again.
    waitUntilClosed();
    if (connection >= 0)
        ::close(connection);
    ::close(_listener);
}

QUrl EndlessHttpServer::url() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/endless.png").arg(_port));
}

void EndlessHttpServer::waitUntilClosed()
{
    // A second call, such as the destructor's after a test's own, finds nothing to join.
    if (_thread.joinable())
        _thread.join();
}

bool EndlessHttpServer::waitForBodySent(std::chrono::milliseconds limit)
{
    std::unique_lock lock(_takenLock);
    return _taken.wait_for(lock, limit, [this] { return _sent.load() > 0; });
}

void EndlessHttpServer::serve()
{
    const int connection = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    // Closed by the destructor, after this thread has ended.
    _connection = connection;
    char request[4096];
    (void)::recv(connection, request, sizeof request, 0);
    const QByteArray head = _framing == Framing::Chunked
                                ? "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n"
                                : "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n";
    const QByteArray body(64 * 1024, 'x');
    // 65536 bytes make the chunk header "10000"; no closing zero chunk is ever sent.
    const QByteArray block = _framing == Framing::Chunked ? QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n"
                                                          : body;
    bool sending = ::send(connection, head.constData(), size_t(head.size()), MSG_NOSIGNAL) == head.size();
    while (sending) {
        // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE, which
        // by default ends the process.
        const ssize_t sent = ::send(connection, block.constData(), size_t(block.size()), MSG_NOSIGNAL);
        sending = sent > 0;
        if (sending && _sent.fetch_add(sent) == 0) {
            // Taking the lock keeps the notification from falling between a waiter's test of _sent
            // and its going to sleep.
            const std::lock_guard lock(_takenLock);
            _taken.notify_all();
        }
    }
}
