#include "media/downloads/MVXURLDownload.h"

#include "EndlessHttpServer.h"
#include "LoopbackHttpServer.h"
#include "RefusingPort.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Length = LoopbackHttpServer::Response::Length;
using Failure = MVXURLDownload::Failure;

class URLDownloadTest : public ::testing::Test
{
protected:
    URLDownloadTest() { limits.maximumBytes = 100000; }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    LoopbackHttpServer server;
    MVXURLDownload::Limits limits;
};

} // namespace

TEST_F(URLDownloadTest, KeepsTheBodyUnderAPlainUniqueName)
{
    const QByteArray body = "the picture's bytes";
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> headers;
        const char *file;
    };
    const Case cases[] = {
        {"theLinksName", {}, "photo.png"},
        {"neverReplacing", {}, "photo_1.png"},
        {"serverNameOutOfTheFolder", {{"Content-Disposition", "attachment; filename=\"../../../evil.png\""}}, "evil.png"},
        {"leadingDots", {{"Content-Disposition", "attachment; filename=\"..hidden.png\""}}, "hidden.png"},
        {"onlyDots", {{"Content-Disposition", "attachment; filename=\"..\""}}, "photo_2.png"},
        {"absolutePath", {{"Content-Disposition", "attachment; filename=/etc/cron.d/job.png"}}, "job.png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.route("/images/photo.png", {200, body, c.headers});
        const platform::Result<QString> path =
            MVXURLDownload::fetch(server.url("/images/photo.png"), folder.path(), limits);
        ASSERT_TRUE(path) << qPrintable(path.error().toString());
        EXPECT_EQ(path.value(), QDir(folder.path()).filePath(c.file));
        QFile file(path.value());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), body);
    }
    // Nothing was written beside the folder.
    QDir parent(folder.path());
    parent.cdUp();
    EXPECT_FALSE(parent.exists("evil.png"));
}

TEST_F(URLDownloadTest, RefusesWhatBreaksTheLinkRulesAndLeavesNoFile)
{
    server.route("/big.png", {200, QByteArray(limits.maximumBytes + 1, 'x')});
    server.route("/big-unannounced.png", {200, QByteArray(limits.maximumBytes + 1, 'x'), {}, Length::Missing});
    server.route("/to-file", {302, {}, {{"Location", "file:///etc/passwd"}}});
    server.route("/to-ftp", {302, {}, {{"Location", "ftp://127.0.0.1/photo.png"}}});
    server.route("/loop", {302, {}, {{"Location", "/loop"}}});
    server.route("/error.png", {500, "an error page"});
    server.route("/endless-error.png", {500, QByteArray(4096, 'x'), {}, Length::Endless});
    // Six hops, one more than allowed, to a picture.
    server.route("/ok.png", {200, "ok"});
    for (int hop = 1; hop <= 6; ++hop) {
        const QByteArray next = hop == 6 ? "/ok.png" : "/hop" + QByteArray::number(hop + 1);
        server.route(QStringLiteral("/hop%1").arg(hop), {302, {}, {{"Location", next}}});
    }
    struct Case
    {
        const char *name;
        QUrl url;
        // Any failure when not given.
        std::optional<Failure> failure;
    };
    const Case cases[] = {
        {"aLocalFile", QUrl::fromLocalFile("/etc/passwd"), Failure::NotAWebLink},
        {"ftp", QUrl("ftp://127.0.0.1/photo.png"), Failure::NotAWebLink},
        {"noHost", QUrl("http:///photo.png"), Failure::NotAWebLink},
        {"announcedTooLarge", server.url("/big.png"), Failure::TooLarge},
        {"growingTooLarge", server.url("/big-unannounced.png"), Failure::TooLarge},
        {"redirectToAFile", server.url("/to-file"), Failure::RedirectRefused},
        {"redirectToFtp", server.url("/to-ftp"), Failure::RedirectRefused},
        // Qt ends a redirect to the same place in a way of its own.
        {"endlessRedirects", server.url("/loop"), std::nullopt},
        {"tooManyHops", server.url("/hop1"), Failure::RedirectRefused},
        {"errorPage", server.url("/error.png"), Failure::ServerAnswered},
        // Refused as it starts: no cap would bound it while it comes.
        {"endlessErrorPage", server.url("/endless-error.png"), Failure::ServerAnswered},
        {"missing", server.url("/nothing.png"), Failure::NotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList requestsBefore = server.requests();
        const platform::Result<QString> path = MVXURLDownload::fetch(c.url, folder.path(), limits);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error().domain, "folvio.download");
        if (c.failure) {
            EXPECT_EQ(path.error().code, int(*c.failure)) << qPrintable(path.error().description);
        }
        EXPECT_TRUE(filesInFolder().isEmpty());
        if (c.failure == Failure::NotAWebLink) {
            EXPECT_EQ(server.requests(), requestsBefore) << "nothing was asked";
        }
    }
    // Bounded (Qt may send a request once more when the server closed the connection).
    EXPECT_LE(server.requests().count("/loop"), 2 * (limits.maximumRedirects + 1));
}

// Where the rules allow file: URLs, a file is answered as a server answers:
// its bytes, a missing file 404, a folder refused; a web server still cannot
// redirect there. Failures to reach a server say which: an unknown name,
// nothing listening.
TEST_F(URLDownloadTest, LocalFilesAreAnsweredAsAServerWouldAndFailuresSayWhy)
{
    limits.localFiles = true;
    QTemporaryDir served;
    QFile package(QDir(served.path()).filePath("package.zip"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("zip bytes");
    package.close();
    server.route("/to-file", {302, {}, {{"Location", QUrl::fromLocalFile(package.fileName()).toEncoded()}}});
    const RefusingPort closed;
    ASSERT_NE(closed.port(), 0);

    const platform::Result<QString> fetched =
        MVXURLDownload::fetch(QUrl::fromLocalFile(package.fileName()), folder.filePath("copy.zip"), limits);
    ASSERT_TRUE(fetched) << qPrintable(fetched.error().toString());
    QFile copy(fetched.value());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), "zip bytes");
    copy.remove();

    struct Case
    {
        const char *name;
        QUrl url;
        Failure failure;
        const char *named; // what the description names
    };
    const Case cases[] = {
        {"missingFile", QUrl::fromLocalFile(served.filePath("other.zip")), Failure::NotFound, "404"},
        {"folder", QUrl::fromLocalFile(served.path()), Failure::ServerAnswered, "403"},
        {"redirectToAFile", server.url("/to-file"), Failure::RedirectRefused, ""},
        {"unknownHost", QUrl("http://folvio-test.invalid/x.zip"), Failure::UnknownHost, "folvio-test.invalid"},
        {"refused", QUrl(QStringLiteral("http://127.0.0.1:%1/x.zip").arg(closed.port())), Failure::Refused,
         "connection refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const platform::Result<QString> path = MVXURLDownload::fetch(c.url, folder.path(), limits);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error().code, int(c.failure)) << qPrintable(path.error().description);
        EXPECT_TRUE(path.error().description.contains(QLatin1String(c.named))) << qPrintable(path.error().description);
        EXPECT_TRUE(filesInFolder().isEmpty());
    }
}

TEST_F(URLDownloadTest, FollowsWebRedirectsAndGivesUpOnAServerThatSaysNothing)
{
    server.route("/moved.png", {301, {}, {{"Location", "/images/photo.png"}}});
    server.route("/images/photo.png", {200, "moved here"});
    const platform::Result<QString> path = MVXURLDownload::fetch(server.url("/moved.png"), folder.path(), limits);
    ASSERT_TRUE(path) << qPrintable(path.error().toString());
    EXPECT_EQ(QFileInfo(path.value()).fileName(), "photo.png");

    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    limits.stallTimeoutMs = 200;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(silent.serverPort()));
    const platform::Result<QString> stalled = MVXURLDownload::fetch(url, folder.path(), limits);
    ASSERT_FALSE(stalled);
    EXPECT_EQ(stalled.error().code, int(Failure::TimedOut));
}

// A body is read in small blocks as it arrives: the network takes no more
// from the server than the client has room for, so a server sending without
// end is stopped at the cap having delivered about that much, not whatever
// it could push meanwhile (gigabytes, over loopback).
TEST_F(URLDownloadTest, AnEndlessBodyStopsAtTheCapWithLittleMoreTaken)
{
    limits.maximumBytes = 1024 * 1024;
    // The kernel's socket buffers on both sides (tens of megabytes at most)
    // hold what the client did not take.
    const qint64 bound = limits.maximumBytes + qint64(64) * 1024 * 1024;
    for (const auto framing : {EndlessHttpServer::Framing::Unframed, EndlessHttpServer::Framing::Chunked}) {
        // Each round can show a client that takes too much.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << int(framing) << " round " << round);
            EndlessHttpServer endless(framing);
            const platform::Result<QString> path = MVXURLDownload::fetch(endless.url(), folder.path(), limits);
            ASSERT_FALSE(path);
            EXPECT_EQ(path.error().code, int(Failure::TooLarge)) << qPrintable(path.error().description);
            endless.waitUntilClosed();
            EXPECT_LE(endless.bytesSent(), bound);
            EXPECT_TRUE(filesInFolder().isEmpty());
        }
    }
}

TEST_F(URLDownloadTest, AFileDestinationIsReplacedOnlyByACompleteBody)
{
    const QString target = folder.filePath("printer.zip");
    QFile previous(target);
    ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
    previous.write("previous");
    previous.close();
    const auto contents = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    server.route("/broken.zip", {200, QByteArray(limits.maximumBytes + 1, 'b'), {}, Length::Missing});
    EXPECT_FALSE(MVXURLDownload::fetch(server.url("/broken.zip"), target, limits));
    EXPECT_EQ(contents(), "previous");
    EXPECT_EQ(filesInFolder(), QStringList{"printer.zip"});

    server.route("/printer.zip", {200, "new"});
    const platform::Result<QString> path = MVXURLDownload::fetch(server.url("/printer.zip"), target, limits);
    ASSERT_TRUE(path) << qPrintable(path.error().toString());
    EXPECT_EQ(path.value(), target);
    EXPECT_EQ(contents(), "new");
}

// Cancelling ends a download that would not end by itself (a server that
// never answers, no time-out for hours) from the event loop; whoever hears
// that it finished may delete it.
TEST_F(URLDownloadTest, ACancelledDownloadEndsFromTheEventLoop)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    limits.stallTimeoutMs = limits.totalTimeoutMs = 3 * 60 * 60 * 1000;
    auto *download = new MVXURLDownload(QUrl(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(silent.serverPort())),
                                        folder.path(), limits);
    QEventLoop loop;
    std::optional<platform::Error> failure;
    QObject::connect(download, &MVXURLDownload::finished, &loop, [&] {
        failure = download->result().error();
        delete download;
        loop.quit();
    });
    download->start();
    download->cancel();
    EXPECT_FALSE(failure) << "not before the event loop runs";
    loop.exec();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, int(Failure::Cancelled));
    EXPECT_TRUE(filesInFolder().isEmpty());
}

// A download run to its end on a worker's thread stops once its owner asks
// it to, however long its server would keep it waiting.
TEST_F(URLDownloadTest, AFetchEndsAsCancelledOnceAsked)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    limits.stallTimeoutMs = limits.totalTimeoutMs = 3 * 60 * 60 * 1000;
    int asked = 0;
    const platform::Result<QString> path =
        MVXURLDownload::fetch(QUrl(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(silent.serverPort())),
                              folder.path(), limits, [&] { return ++asked == 2; });
    ASSERT_FALSE(path);
    EXPECT_EQ(path.error().code, int(Failure::Cancelled));
    EXPECT_EQ(asked, 2) << "asked until it answered true, then no more";
    EXPECT_TRUE(filesInFolder().isEmpty());
}
