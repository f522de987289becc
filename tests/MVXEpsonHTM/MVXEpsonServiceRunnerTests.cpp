#include "MVXEpsonHTM/MVXEpsonServiceRunner.h"

#include "LogCapture.h"

#include <QCborMap>
#include <QCborValue>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>

namespace {

// One message of the service's protocol: a 32-bit big-endian length, then a
// CBOR map.
QByteArray frame(const QCborMap &message)
{
    const QByteArray body = QCborValue(message).toCbor();
    QByteArray length(4, '\0');
    qToBigEndian<quint32>(quint32(body.size()), length.data());
    return length + body;
}

QByteArray reply(const QCborValue &result)
{
    return frame(QCborMap{{QStringLiteral("MVXXPCResult"), result}});
}

// A service that writes `answer` to its connection, whatever it is asked,
// then sleeps without ever ending by itself (not even when its connection
// closes), as a hung plug-in would.
class FakeService
{
public:
    explicit FakeService(const QByteArray &answer)
    {
        QFile bytes(folder.filePath("answer.bin"));
        EXPECT_TRUE(bytes.open(QIODevice::WriteOnly));
        bytes.write(answer);
        QFile script(path());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
        if (!answer.isEmpty())
            script.write("cat '" + QFile::encodeName(bytes.fileName()) + "' >&3\n");
        script.write("exec sleep 3600\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return folder.filePath("service"); }

private:
    QTemporaryDir folder;
};

// Whether this process has any child left, running or unreaped.
bool anyChildLeft()
{
    return !(::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD);
}

// Waits that a test can afford: what the services below never do, they
// never do within any time.
MVXEpsonServiceTimeouts shortTimeouts()
{
    MVXEpsonServiceTimeouts timeouts;
    timeouts.commandMs = timeouts.bandMs = timeouts.calibrationMs = timeouts.exitMs = 100;
    return timeouts;
}

} // namespace

// A service that answers the load with what is no result of a plug-in, or
// not at all, is refused; it is stopped and reaped, though it never ends by
// itself.
TEST(MVXEpsonServiceRunnerTest, ALoadWithoutAValidAnswerFailsAndTheServiceIsReaped)
{
    struct Case
    {
        const char *name;
        QByteArray answer;
        const char *logged;
    };
    // Only the silent service makes the load wait its whole time-out.
    const Case cases[] = {
        {"silent", {}, "did not answer"},
        {"resultOutOfRange", reply(QCborValue(qint64(1) << 40)), "no 32-bit integer"},
        {"resultNoInteger", reply(QCborValue(QStringLiteral("0"))), "no 32-bit integer"},
        {"resultNoIntegerAfterOtherMessages",
         frame(QCborMap{{QStringLiteral("note"), 1}}) + reply(QCborValue(QByteArray("0"))), "no 32-bit integer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeService service(c.answer);
        MVXEpsonServiceTimeouts timeouts = shortTimeouts();
        timeouts.loadMs = c.answer.isEmpty() ? 100 : 60 * 1000;
        LogCapture log;
        EXPECT_FALSE(MVXEpsonServiceRunner::open(service.path(), {}, QStringLiteral("plugin.so"), timeouts));
        EXPECT_EQ(log.count(c.logged), 1) << qPrintable(log.messages().join('\n'));
        EXPECT_FALSE(anyChildLeft());
    }
}

// A service that answers the load, then nothing more.
class StallingServiceTest : public ::testing::Test
{
protected:
    std::unique_ptr<MVXEpsonServiceRunner> open()
    {
        MVXEpsonServiceTimeouts timeouts = shortTimeouts();
        // It answers the load: let it take its time to start.
        timeouts.loadMs = 60 * 1000;
        return MVXEpsonServiceRunner::open(service.path(), {}, QStringLiteral("plugin.so"), timeouts);
    }

    FakeService service{reply(QCborValue(0))};
    LogCapture log;
};

// A request the service keeps waiting beyond its time-out answers -30 and
// stops the service; every later request answers -30 at once. The runner
// reaps it as it goes.
TEST_F(StallingServiceTest, AStalledRequestStopsTheServiceAndAnswersMinus30)
{
    auto runner = open();
    ASSERT_TRUE(runner);
    EXPECT_EQ(runner->terminatePage(), -30);
    EXPECT_EQ(log.count("did not answer"), 1);
    EXPECT_EQ(runner->destroyJob(), -30);
    EXPECT_EQ(log.count("Connection was interrupted"), 1);
    runner.reset();
    EXPECT_FALSE(anyChildLeft());
}

// A service that does not end when its connection closes is killed once the
// exit time-out has passed, and reaped.
TEST_F(StallingServiceTest, AServiceThatDoesNotEndIsKilledAndReaped)
{
    auto runner = open();
    ASSERT_TRUE(runner);
    runner.reset();
    EXPECT_EQ(log.count("did not end"), 1);
    EXPECT_FALSE(anyChildLeft());
}
