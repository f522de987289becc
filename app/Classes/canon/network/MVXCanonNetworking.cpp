#include "MVXCanonNetworking.h"

#include "canon/MVXCanonLog.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtEndian>

namespace {

constexpr int requestBytes = 47;
// Replies are read into a buffer of this size; longer ones are cut.
constexpr qint64 replyBufferBytes = 512;
const QByteArray question = QByteArrayLiteral("Support CPCA v2 Operations?");

} // namespace

MVXCanonNetworking::MVXCanonNetworking(const QHostAddress &broadcastAddress, quint16 port, QObject *parent)
    : QObject(parent), _udpSocket(new QUdpSocket(this)), _broadcastAddress(broadcastAddress), _port(port),
      _writeBuffer(int(replyBufferBytes), '\0')
{
    // Qt's UDP sockets may send to broadcast addresses; bind to an ephemeral port of our own.
    if (!_udpSocket->bind(QHostAddress::AnyIPv4, 0)) {
        qCWarning(lcCanon, "Error binding: %s", qUtf8Printable(_udpSocket->errorString()));
        return;
    }
    connect(_udpSocket, &QUdpSocket::readyRead, this, &MVXCanonNetworking::readReplies);
}

MVXCanonNetworking::~MVXCanonNetworking() = default;

quint16 MVXCanonNetworking::localPort() const
{
    return _udpSocket->localPort();
}

quint16 MVXCanonNetworking::nextBlockNumber(quint16 blockNumber)
{
    const quint16 next = quint16(blockNumber + 1);
    return next == 0 ? 1 : next;
}

QByteArray MVXCanonNetworking::request(quint16 blockNumber)
{
    QByteArray bytes(requestBytes, '\0');
    auto *data = reinterpret_cast<uchar *>(bytes.data());
    const uchar head[] = {0xCD, 0xCA, 0x10, 0x04, 0x00, 0x01};
    std::copy(std::begin(head), std::end(head), data);
    qToBigEndian<quint16>(blockNumber, data + 6);
    qToBigEndian<quint16>(quint16(question.size()), data + 8);
    std::copy(question.begin(), question.end(), bytes.begin() + 20);
    return bytes;
}

void MVXCanonNetworking::wakePrinters()
{
    _blockNumber = nextBlockNumber(_blockNumber);
    const QByteArray bytes = request(_blockNumber);
    _writeBuffer.replace(0, bytes.size(), bytes);
    if (_udpSocket->writeDatagram(bytes, _broadcastAddress, _port) != bytes.size())
        qCWarning(lcCanon, "didNotSendDataWithTag %d dueToError %s", int(_blockNumber),
                  qUtf8Printable(_udpSocket->errorString()));
}

MVXCanonNetworking::Reply MVXCanonNetworking::classifyReply(const QByteArray &reply, const QByteArray &lastRequest,
                                                            qint16 *status)
{
    // Missing bytes of a short reply count as zero.
    QByteArray buffer = reply.left(int(replyBufferBytes));
    buffer.resize(replyBufferBytes, '\0');
    const auto *data = reinterpret_cast<const uchar *>(buffer.constData());
    const bool accepted = lastRequest.size() >= 8 && data[0] == 0xCD && data[1] == 0xCA && data[2] == 0x10 &&
                          (data[3] & 0x01) != 0 && buffer.mid(4, 4) == lastRequest.mid(4, 4);
    if (!accepted)
        return Reply::Unknown;
    const auto code = qFromBigEndian<qint16>(data + 18);
    if (status != nullptr)
        *status = code;
    if (code != 1)
        return Reply::OtherStatus;
    return buffer.mid(20, 3) == "yes" ? Reply::CpcaV2 : Reply::CpcaV1;
}

void MVXCanonNetworking::readReplies()
{
    while (_udpSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = _udpSocket->receiveDatagram(replyBufferBytes);
        qCInfo(lcCanon, "RECV: Data from %s:%hu", qUtf8Printable(datagram.senderAddress().toString()),
               quint16(datagram.senderPort()));
        qint16 status = 0;
        // A request is only ever answered once we sent one.
        const Reply reply =
            classifyReply(datagram.data(), _blockNumber == 0 ? QByteArray() : _writeBuffer.left(requestBytes), &status);
        switch (reply) {
        case Reply::CpcaV2:
            qCInfo(lcCanon, "CPCA V2");
            break;
        case Reply::CpcaV1:
            qCInfo(lcCanon, "CPCA V1");
            break;
        case Reply::OtherStatus:
            qCInfo(lcCanon, "Status = %d", int(status));
            break;
        case Reply::Unknown:
            qCInfo(lcCanon, "RECV: Unknown message");
            break;
        }
        emit replyReceived(reply);
    }
}
