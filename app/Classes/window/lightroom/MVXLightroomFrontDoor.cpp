#include "window/lightroom/MVXLightroomFrontDoor.h"

#include "window/lightroom/MVXLightroomRequest.h"

#include "platform/Log.h"

#include <QTcpSocket>

namespace {

// The reason phrase of the statuses a refusal answers.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 400:
        return "Bad Request";
    case 413:
        return "Content Too Large";
    case 414:
        return "URI Too Long";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Forbidden";
    }
}

// Answers the refusal and closes the connection; its body is never read.
void refuse(QTcpSocket *socket, MVXLightroomRequest::Refusal refusal)
{
    MVXLightroomRequest refused;
    refused.kind = MVXLightroomRequest::Kind::Refused;
    refused.refusal = refusal;
    qCWarning(lcFolvio, "Lightroom bridge: refused a request from %s: %s",
              qUtf8Printable(socket->peerAddress().toString()), qUtf8Printable(refused.refusalReason()));
    QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
    const int status = MVXLightroomRequest::statusOf(refusal);
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

} // namespace

MVXLightroomFrontDoor::MVXLightroomFrontDoor(platform::ConnectionLimit::Limits limits, QObject *parent)
    : QTcpServer(parent), _limit(limits)
{
}

void MVXLightroomFrontDoor::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    _limit.admit(socket, [socket] { socket->abort(); });
    // What a connection may hold before it goes on: one request, whole.
    socket->setReadBufferSize(MVXLightroomRequest::kMaxHeadBytes + MVXLightroomRequest::kMaxBodyBytes);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readHead(socket); });
}

void MVXLightroomFrontDoor::readHead(QTcpSocket *socket)
{
    const QByteArray buffered = socket->peek(socket->bytesAvailable());
    const MVXLightroomRequest::Head head = MVXLightroomRequest::readHead(buffered);
    if (head.state == MVXLightroomRequest::Head::State::Incomplete) {
        if (buffered.size() >= MVXLightroomRequest::kMaxHeadBytes)
            refuse(socket, MVXLightroomRequest::Refusal::HeadTooLarge);
        return;
    }
    const MVXLightroomRequest::Refusal refusal = MVXLightroomRequest::refusalOfHead(head, serverPort());
    if (refusal != MVXLightroomRequest::Refusal::None) {
        refuse(socket, refusal);
        return;
    }
    if (buffered.size() >= head.size + head.bodyBytes)
        handOn(socket);
}

void MVXLightroomFrontDoor::handOn(QTcpSocket *socket)
{
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    addPendingConnection(socket);
    // The HTTP server takes the connection when told of it (signals differ
    // between Qt versions: both are given) and reads on readyRead; what this
    // door has buffered already would wait for more to arrive.
    if (hasPendingConnections())
        emit newConnection();
    QMetaObject::invokeMethod(socket, &QTcpSocket::readyRead, Qt::QueuedConnection);
}
