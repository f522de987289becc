#pragma once

#include "platform/ConnectionLimit.h"

#include <QTcpServer>

class QTcpSocket;

// The bridge's listening socket, in front of its HTTP server. Any local
// process may connect, so each connection is read here first: its request's
// head is checked (MVXLightroomRequest::refusalOfHead) before any body is
// read, and a request the head already refuses is answered with its status
// and the connection closed. Only a request whose head passes, once its
// whole body (as announced, within the cap) has arrived, goes on to the
// HTTP server, with its connection: one request per connection, which the
// server closes once it has answered.
//
// Connections are held within `limits` (platform::ConnectionLimit): an idle
// or slow peer is closed at the end of its lifetime, and many peers at once
// cannot take the program's descriptors. What a connection holds unread is
// bounded by the head and the body caps.
class MVXLightroomFrontDoor final : public QTcpServer
{
    Q_OBJECT

public:
    explicit MVXLightroomFrontDoor(platform::ConnectionLimit::Limits limits, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void readHead(QTcpSocket *socket);
    void handOn(QTcpSocket *socket);

    platform::ConnectionLimit _limit;
};
