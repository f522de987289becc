#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for download tests: a table from
// request path to canned response, answered on the thread that made the
// server (its event loop must run). Every answer but an endless one closes
// its connection.
class LoopbackHttpServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        // How Content-Length is sent: the body's size, none, or the size of
        // the gzip stream the body is sent as (smaller than what arrives);
        // or a terabyte, of which only the body comes, on a connection that
        // then stays open.
        enum class Length { Exact, Missing, Compressed, Endless };

        Response(int status = 200, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {},
                 Length length = Length::Exact)
            : status(status), body(std::move(body)), headers(std::move(headers)), length(length)
        {}

        int status;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Length length;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;

    // "http://127.0.0.1:<port>"
    QString origin() const;
    QUrl url(const QString &path) const;

    void route(const QString &path, const Response &response);
    // Paths asked for, in order.
    QStringList requests() const { return _requests; }
    // The same as "<method> <path>".
    QStringList methodRequests() const { return _methodRequests; }

private:
    void answer(QTcpSocket *socket);

    QTcpServer *_server;
    QHash<QString, Response> _routes;
    QHash<QTcpSocket *, QByteArray> _pending;
    QStringList _requests;
    QStringList _methodRequests;
};
