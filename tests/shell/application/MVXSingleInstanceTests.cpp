#include "shell/application/MVXSingleInstance.h"

#include "shell/application/MVXInstanceMessage.h"

#include "IdleConnections.h"
#include "LogCapture.h"
#include "ProcessEventsUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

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

    // A later start handing over `paths`: from a thread of its own, as it
    // waits for the running program (on this thread) to take them.
    MVXSingleInstance::Forward forward(const QStringList &paths) const
    {
        std::atomic<bool> done = false;
        MVXSingleInstance::Forward result = MVXSingleInstance::Forward::NoneRunning;
        std::unique_ptr<QThread> start(QThread::create([&] {
            result = MVXSingleInstance(socketPath()).forwardToRunningInstance(paths);
            done = true;
        }));
        start->start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return done.load(); }, 30000));
        start->wait();
        return result;
    }

    QTemporaryDir folder;
};

using Forward = MVXSingleInstance::Forward;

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
    const Forward forwarded = forward(
        {QStringLiteral("c.folvio"), folder.filePath(QStringLiteral("missing.folvio")),
         folder.filePath(QStringLiteral("folder.folvio")), folder.filePath(QStringLiteral("fifo.folvio")), picture});
    QDir::setCurrent(previous);
    ASSERT_EQ(forwarded, Forward::HandedOver);
    ASSERT_EQ(handedOver.size(), 1) << "taken before the start was told";
    EXPECT_EQ(handedOver.takeFirst().at(0).toStringList(), (QStringList{document, picture}));
}

// A start without files tells the running program it was started again; one
// whose files are all gone hands nothing over.
TEST_F(SingleInstanceTest, ALaterStartWithoutFilesIsAStartAgain)
{
    MVXSingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy handedOver(&running, &MVXSingleInstance::filesHandedOver);
    QSignalSpy startedAgain(&running, &MVXSingleInstance::startedAgain);

    ASSERT_EQ(forward({}), Forward::HandedOver);
    EXPECT_EQ(startedAgain.size(), 1);
    ASSERT_EQ(forward({folder.filePath(QStringLiteral("missing.folvio"))}), Forward::HandedOver);
    EXPECT_EQ(startedAgain.size(), 1) << "files were named";
    EXPECT_TRUE(handedOver.isEmpty());
}

TEST_F(SingleInstanceTest, NothingToForwardToWhenNoneRuns)
{
    EXPECT_EQ(MVXSingleInstance(socketPath()).forwardToRunningInstance({makeFile(QStringLiteral("a.folvio"))}),
              Forward::NoneRunning);
}

// A start whose files the running program does not take is told so and
// never becomes a second running program: not when its files are too many
// for a message, not when the running program hangs (its message only
// reaches the socket's buffer), and a second program never takes over the
// socket of one that runs.
TEST_F(SingleInstanceTest, ALaterStartNeverTakesOverARunningProgram)
{
    MVXSingleInstance running(socketPath());
    ASSERT_TRUE(running.listen());
    QSignalSpy handedOver(&running, &MVXSingleInstance::filesHandedOver);
    const QString document = makeFile(QStringLiteral("a.folvio"));

    const MVXSingleInstance later(socketPath());
    EXPECT_EQ(later.forwardToRunningInstance(QStringList(MVXInstanceMessage::MaxPaths + 1, document)),
              Forward::TooLarge);
    // This thread runs no events meanwhile: the running program hangs.
    EXPECT_EQ(later.forwardToRunningInstance({document}, 200), Forward::NotTaken);

    MVXSingleInstance second(socketPath());
    LogCapture log;
    EXPECT_FALSE(second.listen());
    EXPECT_EQ(forward({document}), Forward::HandedOver);
    EXPECT_TRUE(processEventsUntil([&] { return handedOver.size() == 2; }))
        << "the running program still takes hand-overs, the one it hung on too";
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
    flood.write(QByteArray("folvio-open 2", 14) + QByteArray(MVXInstanceMessage::MaxBytes, '/'));
    ASSERT_TRUE(processEventsUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(log.count(QStringLiteral("larger than")), 1);

    // The receiver still takes a proper message afterwards.
    send(MVXInstanceMessage::write({document}));
    ASSERT_TRUE(processEventsUntil([&] { return !handedOver.isEmpty(); }));
    EXPECT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver.takeFirst().at(0).toStringList(), QStringList{document});
}

// Senders that connect and say nothing, or too little, are cut off at the end
// of their time, and the oldest goes when the listener is full: 2,000 of them
// from another process leave the program its descriptors and a real later
// start its hand-over.
TEST_F(SingleInstanceTest, IdleSendersCannotKeepTheProgramsDescriptors)
{
    MVXSingleInstance running(socketPath(), {4, std::chrono::milliseconds(100)});
    ASSERT_TRUE(running.listen());
    QSignalSpy handedOver(&running, &MVXSingleInstance::filesHandedOver);
    const QString document = makeFile(QStringLiteral("a.folvio"));

    QLocalSocket slow;
    slow.connectToServer(socketPath());
    ASSERT_TRUE(slow.waitForConnected(1000));
    slow.write(MVXInstanceMessage::write({document}).chopped(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return slow.state() == QLocalSocket::UnconnectedState; }, 10000))
        << "a message that never ends is cut off";

    IdleConnections idle(socketPath(), 2000);
    EXPECT_GT(idle.waitUntilOpened(), 1000);
    EXPECT_LE(running.connections(), 4);
    QList<std::shared_ptr<QFile>> files;
    for (int n = 0; n < 100; ++n) {
        files << std::make_shared<QFile>(document);
        ASSERT_TRUE(files.last()->open(QIODevice::ReadOnly)) << "file " << n;
    }
    EXPECT_EQ(forward({document}), Forward::HandedOver);
    EXPECT_EQ(handedOver.size(), 1);
}
