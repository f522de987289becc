/*
 * Binds the bridge's front door to a loopback port and answers the requests that come through it.
 * listenOnFirstFree has to succeed first, because the port it stores in _port is what each
 * request's Host is checked against. handleRequest then parses the request, writes either a bare
 * refusal status or the answer function's bytes, and closes the connection.
 */
#include "window/lightroom/MVXLightroomHTTPServer.h"

#include "window/lightroom/MVXLightroomFrontDoor.h"

#include "platform/Log.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>

MVXLightroomHTTPServer::MVXLightroomHTTPServer(Answer answer, platform::ConnectionLimit::Limits limits)
    : _answer(std::move(answer)), _limits(limits)
{
}

quint16 MVXLightroomHTTPServer::listenOnFirstFree(const QList<quint16> &ports)
{
    for (const quint16 port : ports) {
        auto *tcp = new MVXLightroomFrontDoor(_limits, this);
        if (tcp->listen(QHostAddress::LocalHost, port)) {
            bind(tcp);
            // Read back rather than copied from port, since listening on 0 lets the system choose
            // the number.
            _port = tcp->serverPort();
            qCInfo(lcFolvio, "Lightroom bridge: listening on 127.0.0.1:%u", unsigned(_port));
            return _port;
        }
        qCInfo(lcFolvio, "Lightroom bridge: port %u not taken: %s", unsigned(port), qUtf8Printable(tcp->errorString()));
        delete tcp;
    }
    qCWarning(lcFolvio, "Lightroom bridge: no port free; catalogue images cannot be imported");
    return 0;
}

bool MVXLightroomHTTPServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const MVXLightroomRequest read = MVXLightroomRequest::read(request.url(), request.headers(), request.body(), _port);
    {
        // The inner block ends the responder's life before the socket is told to disconnect;
        // disconnectFromHost still sends data waiting to be written before it closes.
        QHttpServerResponder responder = makeResponder(request, socket);
        if (read.kind == MVXLightroomRequest::Kind::Refused) {
            qCWarning(lcFolvio, "Lightroom bridge: refused a request from %s: %s",
                      qUtf8Printable(request.remoteAddress().toString()), qUtf8Printable(read.refusalReason()));
            responder.write(QHttpServerResponder::StatusCode(MVXLightroomRequest::statusOf(read.refusal)));
        } else {
            responder.write(_answer(read), {{"Content-Type", "text/plain; charset=utf-8"}, {"Connection", "close"}});
        }
    }
    // One request per connection: the front door checked this one's head.
    socket->disconnectFromHost();
    // True tells the base class the request is dealt with, so missingHandler is not called.
    return true;
}

void MVXLightroomHTTPServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Every request is handled above; this answers only if that ever changes.
    makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
}
