/*
 * Answers HTTP requests from a table of canned responses, driven by Qt signals. Each readyRead
 * adds to the socket's buffer in _pending until a blank line ends the request head; then the
 * request is logged, looked up by path and answered in one write. The lookup happens when the
 * answer is made, so a route must be in the table before its request arrives.
 */
#include "LoopbackHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <zlib.h>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The body as a gzip stream: the client inflates it, so it receives more
// bytes than Content-Length announced.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream = {};
    // 15 is the largest window; adding 16 asks zlib for a gzip wrapper instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() leaves room to finish in the single deflate() call; the buffer is cut to the
    // real size afterwards.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent), _server(new QTcpServer(this))
{
    _server->listen(QHostAddress::LocalHost, 0);
    connect(_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several connections, so the queue is emptied.
        while (QTcpSocket *socket = _server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

LoopbackHttpServer::~LoopbackHttpServer() = default;

QString LoopbackHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(_server->serverPort());
}

QUrl LoopbackHttpServer::url(const QString &path) const
{
    return QUrl(origin() + path);
}

void LoopbackHttpServer::route(const QString &path, const Response &response)
{
    _routes.insert(path, response);
}

void LoopbackHttpServer::answer(QTcpSocket *socket)
{
    QByteArray &request = _pending[socket];
    request.append(socket->readAll());
    if (!request.contains("\r\n\r\n"))
        return;
    // "GET /a.png HTTP/1.1" splits into method, path and version. A query string stays part of the
    // path and so of the route key.
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = line.size() >= 2 ? QString::fromUtf8(line[1]) : QString();
    // Ends the life of request, a reference into the hash; line holds copies.
    _pending.remove(socket);
    _requests.append(path);
    const bool head = !line.isEmpty() && line[0] == "HEAD";
    _methodRequests.append(QString::fromUtf8(line.value(0)) + QLatin1Char(' ') + path);

    // A path without a route gets a 404 and is already in both logs.
    const Response response = _routes.value(path, Response{404, "<html>not found</html>", {}, {}});
    const QByteArray body = response.length == Response::Length::Compressed ? gzip(response.body) : response.body;
    const bool endless = response.length == Response::Length::Endless;
    QByteArray headers = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) +
                      "\r\nConnection: close\r\n";
    if (endless)
        headers += "Content-Length: 1099511627776\r\n";
    else if (response.length != Response::Length::Missing)
        headers += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (response.length == Response::Length::Compressed)
        headers += "Content-Encoding: gzip\r\n";
    for (const auto &[name, value] : response.headers)
        headers += name + ": " + value + "\r\n";
    // HEAD gets the same headers, any Content-Length included, without the body.
    socket->write(headers + "\r\n" + (head ? QByteArray() : body));
    // disconnectFromHost() waits for the written bytes to go out before it closes.
    if (!endless)
        socket->disconnectFromHost();
}
