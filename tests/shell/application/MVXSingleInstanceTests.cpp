#include "shell/application/MVXSingleInstance.h"

#include "shell/application/MVXInstanceMessage.h"

#include "LogCapture.h"
#include "ProcessEventsUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class SingleInstanceTest : public ::testing::Test
{
protected:
    QString socketPath() const { return folder.filePath(QStringLiteral("instance")); }

    QString makeFile(const QString &name) const
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QFileInfo(file).absoluteFilePath();
    }

    // Sends `bytes` as a client would and closes.
    void send(const QByteArray &bytes) const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.disconnectFromServer();
        processEventsUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; });
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SingleInstanceTest, ALaterStartsFilesReachTheRunningOne)
{
    MVXSingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy handedOver(&running, &MVXSingleInstance::filesHandedOver);
    const QString document = makeFile(QStringLiteral("c.folvio"));
    const QString picture = makeFile(QStringLiteral("temp_1.tif"));
    ASSERT_TRUE(QDir(folder.filePath(QStringLiteral("folder.folvio"))).mkpath(QStringLiteral(".")));
    ASSERT_EQ(mkfifo(qPrintable(folder.filePath(QStringLiteral("fifo.folvio"))), 0600), 0);

    // A relative path is made absolute by the sender; the missing file, the
    // folder and the FIFO are passed over by the receiver.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder.path());
    const bool forwarded = MVXSingleInstance(socketPath()).forwardToRunningInstance(
        {QStringLiteral("c.folvio"), folder.filePath(QStringLiteral("missing.folvio")),
         folder.filePath(QStringLiteral("folder.folvio")), folder.filePath(QStringLiteral("fifo.folvio")), picture});
    QDir::setCurrent(previous);
    ASSERT_TRUE(forwarded);
    ASSERT_TRUE(processEventsUntil([&] { return !handedOver.isEmpty(); }));
    EXPECT_EQ(handedOver.takeFirst().at(0).toStringList(), (QStringList{document, picture}));
}

TEST_F(SingleInstanceTest, NothingToForwardToWhenNoneRuns)
{
    EXPECT_FALSE(MVXSingleInstance(socketPath()).forwardToRunningInstance({makeFile(QStringLiteral("a.folvio"))}));
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersAloneAndReplacesALeftOne)
{
    // What a program that crashed leaves behind.
    makeFile(QStringLiteral("instance"));
    MVXSingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    struct stat status{};
    ASSERT_EQ(stat(QFile::encodeName(socketPath()).constData(), &status), 0);
    EXPECT_TRUE(S_ISSOCK(status.st_mode));
    EXPECT_EQ(status.st_mode & 077, 0u) << "no access for group or others";
}

TEST_F(SingleInstanceTest, DropsGarbledAndOversizeMessages)
{
    MVXSingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy handedOver(&running, &MVXSingleInstance::filesHandedOver);
    const QString document = makeFile(QStringLiteral("a.folvio"));

    LogCapture log;
    send(QByteArray("garbage ") + document.toUtf8());
    ASSERT_TRUE(processEventsUntil([&] { return log.count(QStringLiteral("Dropped a hand-over")) == 1; }));

    // More than a message may hold: the receiver cuts the sender off.
    QLocalSocket flood;
    flood.connectToServer(socketPath());
    ASSERT_TRUE(flood.waitForConnected(1000));
    flood.write(MVXInstanceMessage::write({document}) + QByteArray(MVXInstanceMessage::MaxBytes, '/'));
    ASSERT_TRUE(processEventsUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(log.count(QStringLiteral("larger than")), 1);

    // The receiver still takes a proper message afterwards.
    send(MVXInstanceMessage::write({document}));
    ASSERT_TRUE(processEventsUntil([&] { return !handedOver.isEmpty(); }));
    EXPECT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver.takeFirst().at(0).toStringList(), QStringList{document});
}
