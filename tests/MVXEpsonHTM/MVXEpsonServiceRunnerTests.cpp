#include "MVXEpsonHTM/MVXEpsonServiceRunner.h"

#include "InChildProcess.h"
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
// closes), as a hung plug-in would; with `repeated`, it writes that every
// 20 ms instead of sleeping.
class FakeService
{
public:
    explicit FakeService(const QByteArray &answer, const QByteArray &repeated = {})
    {
        const QByteArray answerFile = write("answer.bin", answer);
        QFile script(path());
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n");
        if (!answer.isEmpty())
            script.write("cat '" + answerFile + "' >&3\n");
        if (!repeated.isEmpty())
            script.write("while cat '" + write("repeated.bin", repeated) + "' >&3; do sleep 0.02; done\n");
        script.write("exec sleep 3600\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path() const { return folder.filePath("service"); }

private:
    QByteArray write(const char *name, const QByteArray &bytes)
    {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return QFile::encodeName(file.fileName());
    }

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

// Frames that carry no data are no progress: a service that sends empty spool
// data every 20 ms stops at the request's time-out. One that sends a byte at a
// time makes progress, but stops at the bound of the whole request. In a child
// process, so that a regression fails instead of hanging the run.
TEST(MVXEpsonServiceRunnerTest, OnlyDataExtendsARequestAndNeverBeyondItsBound)
{
    const auto spool = [](const QByteArray &bytes) { return frame(QCborMap{{QStringLiteral("MVXXPCSpoolData"), bytes}}); };
    // A byte at a time comes every 20 ms: its time-out, a second, leaves a
    // busy machine room; the whole request ends at twice that.
    const struct
    {
        const char *name;
        QByteArray repeated;
        int commandMs;
        const char *logged;
    } cases[] = {
        {"empty spool data", spool({}), 100, "did not answer within"},
        {"a byte at a time", spool("x"), 1000, "did not finish a request within"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeService service(reply(QCborValue(0)), c.repeated);
        const auto stopped = inChildProcess([&] {
            MVXEpsonServiceTimeouts timeouts = shortTimeouts();
            timeouts.loadMs = 60 * 1000;
            timeouts.commandMs = c.commandMs;
            timeouts.wholeRequestFactor = 2;
            LogCapture log;
            auto runner = MVXEpsonServiceRunner::open(service.path(), {}, QStringLiteral("plugin.so"), timeouts);
            if (!runner)
                return 1;
            if (runner->terminatePage() != -30)
                return 2;
            runner.reset();
            return log.count(c.logged) == 1 && !anyChildLeft() ? 0 : 3;
        }, 30);
        EXPECT_EQ(stopped, 0);
    }
}
