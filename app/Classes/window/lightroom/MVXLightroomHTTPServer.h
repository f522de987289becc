#pragma once

#include "window/lightroom/MVXLightroomRequest.h"

#include "platform/ConnectionLimit.h"

#include <QAbstractHttpServer>
#include <QList>

#include <functional>

// The bridge's HTTP server on 127.0.0.1: reads each request
// (MVXLightroomRequest), refuses and logs those that are not the plug-in's,
// and answers the others with the UTF-8 text its answer function gives,
// then closes the connection. QtHttpServer 6.4 reads a whole body into
// memory before a request reaches us, so its connections come through a
// front door (MVXLightroomFrontDoor) that refuses on a request's head and
// holds connections within `limits`.
//
// Lives on one thread, which runs its event loop: make it, listen and
// destroy it there; requests are answered there.
class MVXLightroomHTTPServer final : public QAbstractHttpServer
{
public:
    using Answer = std::function<QByteArray(const MVXLightroomRequest &request)>;

    explicit MVXLightroomHTTPServer(Answer answer, platform::ConnectionLimit::Limits limits = {});

    // Listens on 127.0.0.1 on the first of `ports` that is free (0: any
    // free port) and answers the port bound; 0 when none was free.
    quint16 listenOnFirstFree(const QList<quint16> &ports);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Answer _answer;
    platform::ConnectionLimit::Limits _limits;
    quint16 _port = 0;
};
