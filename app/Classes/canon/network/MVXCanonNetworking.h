#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

// Wakes Canon printers on the local network with one UDP broadcast that asks
// which CPCA operations they support, and logs the replies. Lives on the main
// thread; its socket's callbacks run there.
//
// Replies come from anyone on the network: only replies to our last request
// count, at most 512 bytes of a reply are read, and nothing of a reply's text
// reaches the log (only the sender's address, the status number and a verdict).
class MVXCanonNetworking : public QObject
{
    Q_OBJECT

public:
    enum class Reply {
        CpcaV1,
        CpcaV2,
        OtherStatus,
        Unknown, // not an answer to our last request
    };
    Q_ENUM(Reply)

    static constexpr quint16 printerPort = 47545;

    // `broadcastAddress` and `port`: where requests go (tests use loopback).
    // Binds an ephemeral local port and starts receiving; failures are logged
    // and leave a probe whose requests fail or go unanswered.
    explicit MVXCanonNetworking(const QHostAddress &broadcastAddress = QHostAddress::Broadcast,
                                quint16 port = printerPort, QObject *parent = nullptr);
    ~MVXCanonNetworking() override;

    // Sends the next request (block numbers 1 to 65535, then 1 again).
    void wakePrinters();

    quint16 localPort() const;
    quint16 blockNumber() const { return _blockNumber; }

    // The 47-byte request with the given block number.
    static QByteArray request(quint16 blockNumber);
    // The block number after `blockNumber`: 0 is never sent.
    static quint16 nextBlockNumber(quint16 blockNumber);
    // What a reply says, checked against the request it should answer; `status` receives bytes 18 and 19.
    static Reply classifyReply(const QByteArray &reply, const QByteArray &lastRequest, qint16 *status = nullptr);

signals:
    // After each reply was checked and logged.
    void replyReceived(MVXCanonNetworking::Reply reply);

private:
    void readReplies();

    QUdpSocket *_udpSocket = nullptr;
    QHostAddress _broadcastAddress;
    quint16 _port = printerPort;
    QByteArray _writeBuffer;
    quint16 _blockNumber = 0;
};
