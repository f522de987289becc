/*
 * Checks the UDP question that asks a printer about CPCA v2, and the verdict on each answer. A
 * request goes from the probe to a fake printer on a loopback port, and reply() builds the answer
 * from that request, so both share a block number. The verdict is tested twice: directly on byte
 * arrays, and through real sockets, where the signal and the log are watched as well.
 */
#include "canon/network/MVXCanonNetworking.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QSignalSpy>
#include <QUdpSocket>

namespace {

// A printer on loopback that answers every request with the reply the test sets.
struct FakePrinter
{
    QUdpSocket socket;
    QList<QByteArray> requests;

    // Port 0 lets the system pick a free port, so a test must read socket.localPort() before it
    // creates the probe.
    FakePrinter() { socket.bind(QHostAddress::LocalHost, 0); }

    QNetworkDatagram nextRequest()
    {
        // Blocks for up to five seconds without an event loop. On a timeout the caller gets an
        // empty datagram, so check its size before using the sender's address.
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(5000))
            return {};
        QNetworkDatagram datagram = socket.receiveDatagram();
        requests << datagram.data();
        return datagram;
    }
};

QByteArray reply(const QByteArray &request, int length, quint8 flags, qint16 status, const QByteArray &text)
{
    // Built with at least 23 bytes so that the fixed offsets below exist, then cut to the wanted
    // length at the end. A length of 22 therefore loses just the last text byte.
    QByteArray bytes(qMax(length, 23), '\0');
    bytes[0] = char(0xCD);
    bytes[1] = char(0xCA);
    bytes[2] = char(0x10);
    bytes[3] = char(flags);
    // Bytes 4 to 7 are echoed from the request; the last two hold the block number that ties a
    // reply to its question.
    bytes.replace(4, 4, request.mid(4, 4));
    // The status is big-endian and signed: -3 becomes ff fd.
    bytes[18] = char(quint16(status) >> 8);
    bytes[19] = char(status & 0xFF);
    bytes.replace(20, text.size(), text);
    return bytes.left(length);
}

} // namespace

TEST(MVXCanonNetworking, requestsCarryTheQuestionAndCountTheirBlocks)
{
    FakePrinter printer;
    MVXCanonNetworking probe(QHostAddress::LocalHost, printer.socket.localPort());
    EXPECT_NE(probe.localPort(), 0);
    probe.wakePrinters();
    probe.wakePrinters();
    const QNetworkDatagram first = printer.nextRequest();
    const QNetworkDatagram second = printer.nextRequest();
    // The header is 20 bytes: 00 01 at offset 6 is the block number, and 00 1b at offset 8 is the
    // text length, 27. With the text that makes 47 bytes. fromHex skips the spaces.
    const QByteArray expected = QByteArray::fromHex("cdca10040001000100 1b 00000000000000000000") +
                                "Support CPCA v2 Operations?";
    EXPECT_EQ(first.data(), expected);
    EXPECT_EQ(first.data().size(), 47);
    EXPECT_EQ(second.data().mid(6, 2), QByteArray::fromHex("0002"));
    EXPECT_EQ(probe.blockNumber(), 2);
    // After 65535 the count starts again at 1, never 0.
    EXPECT_EQ(MVXCanonNetworking::nextBlockNumber(65535), 1);
    EXPECT_EQ(MVXCanonNetworking::request(65535).mid(6, 2), QByteArray::fromHex("ffff"));
}

TEST(MVXCanonNetworking, repliesAreCheckedAgainstTheLastRequest)
{
    const QByteArray request = MVXCanonNetworking::request(7);
    using Reply = MVXCanonNetworking::Reply;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        Reply expected;
    };
    // Status 1 gives a CPCA verdict: V2 if the text starts with "yes", V1 for other text. Flags 05
    // and 01 are accepted, while 04, the value the request itself carries, is not.
    const Case cases[] = {
        {"yes", reply(request, 23, 0x05, 1, "yes"), Reply::CpcaV2},
        {"22 bytes: the missing byte counts as zero", reply(request, 22, 0x01, 1, "ye"), Reply::CpcaV1},
        {"no", reply(request, 40, 0x01, 1, "no!"), Reply::CpcaV1},
        {"another status", reply(request, 23, 0x01, -3, "yes"), Reply::OtherStatus},
        {"byte 3 is 04", reply(request, 23, 0x04, 1, "yes"), Reply::Unknown},
        {"an older block", reply(MVXCanonNetworking::request(6), 23, 0x01, 1, "yes"), Reply::Unknown},
        {"not CPCA", QByteArray::fromHex("cdca11") + reply(request, 23, 0x01, 1, "yes").mid(3), Reply::Unknown},
        {"empty", QByteArray(), Reply::Unknown},
        {"longer than the buffer", reply(request, 23, 0x01, 1, "yes") + QByteArray(4000, 'x'), Reply::CpcaV2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXCanonNetworking::classifyReply(c.bytes, request), c.expected);
    }
}

TEST(MVXCanonNetworking, repliesOverLoopbackAreLoggedWithTheirVerdict)
{
    FakePrinter printer;
    MVXCanonNetworking probe(QHostAddress::LocalHost, printer.socket.localPort());
    QSignalSpy replies(&probe, &MVXCanonNetworking::replyReceived);
    LogCapture log;
    probe.wakePrinters();
    const QNetworkDatagram request = printer.nextRequest();
    // Without a request there is no sender to answer, so the test stops here.
    ASSERT_EQ(request.data().size(), 47);
    // A hostile reply: control characters and a long text never reach the log.
    printer.socket.writeDatagram(reply(request.data(), 600, 0x01, 1, "yes\x1b[2J\n"), request.senderAddress(),
                                 request.senderPort());
    printer.socket.writeDatagram(reply(request.data(), 23, 0x01, 2, "no"), request.senderAddress(), request.senderPort());
    printer.socket.writeDatagram(QByteArray("\x1b]0;owned\x07"), request.senderAddress(), request.senderPort());
    // One wait may bring in one reply or several, hence the loop on the count. Malformed replies
    // are signalled too, otherwise the third would never arrive.
    while (replies.size() < 3)
        ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(replies.at(0).at(0).value<MVXCanonNetworking::Reply>(), MVXCanonNetworking::Reply::CpcaV2);
    EXPECT_EQ(log.count("CPCA V2"), 1);
    EXPECT_EQ(log.count("Status = 2"), 1);
    EXPECT_EQ(log.count("RECV: Unknown message"), 1);
    EXPECT_EQ(log.count("RECV: Data from 127.0.0.1:"), 3);
    for (const QString &message : log.messages())
        EXPECT_FALSE(message.contains(QChar(0x1b)) || message.contains(QLatin1String("owned")));
}
