/*
 * Runs the picture download against a local HTTP server and a temporary folder, both made anew for
 * each test. The tests cover the three ways a download can go: a picture kept under a name taken
 * from the link or the server, a refusal with a given error and no file left behind, and a
 * redirect followed or a silent server given up on. Each call to download returns either the path
 * of the file or an error, so the tests look at the result first and then at the folder.
 */
#include "canvas/drag/downloads/MVXImageURLDownload.h"

#include "LoopbackHttpServer.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using Length = LoopbackHttpServer::Response::Length;
using Error = MVXImageURLDownload::DownloadError;

// Encodes a real PNG in memory, so that the bytes served pass as a picture and can be compared
// with the file that was kept.
QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class ImageURLDownloadTest : public ::testing::Test
{
protected:
    // A cap of 100000 bytes keeps the oversized bodies small: one byte more is enough to pass it.
    // The other limits stay at their defaults unless a test changes them.
    ImageURLDownloadTest() { limits.maximumBytes = 100000; }

    // Hidden files are listed too, since a partial download left under a name with a leading dot
    // would otherwise go unseen.
    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
    LoopbackHttpServer server;
    MVXImageURLDownload::Limits limits;
};

} // namespace

TEST_F(ImageURLDownloadTest, KeepsAPictureUnderAPlainUniqueName)
{
    const QByteArray png = pngBytes(QSize(30, 20));
    struct Case
    {
        const char *name;
        QList<QPair<QByteArray, QByteArray>> headers;
        const char *file;
    };
    // The cases share one folder and their order matters. The first takes photo.png, so the
    // second, with the same link, must become photo_1.png. When onlyDots has no usable server name
    // it falls back to the link's name, by then taken twice, and gets photo_2.png. Moving or
    // removing a case changes the numbers expected after it.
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
        // The same address is routed again for each case, so only the headers differ between them.
        server.route("/images/photo.png", {200, png, c.headers});
        const platform::Result<QString> path =
            MVXImageURLDownload::download(server.url("/images/photo.png"), folder.path(), limits);
        ASSERT_TRUE(path) << qPrintable(path.error().toString());
        // The full path is compared, which checks the folder as well as the name.
        EXPECT_EQ(path.value(), QDir(folder.path()).filePath(c.file));
        QFile file(path.value());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), png);
    }
    // Nothing was written beside the folder.
    QDir parent(folder.path());
    parent.cdUp();
    EXPECT_FALSE(parent.exists("evil.png"));
}

TEST_F(ImageURLDownloadTest, RefusesWhatIsNotAWebPictureAndLeavesNoFile)
{
    const QByteArray png = pngBytes(QSize(30, 20));
    server.route("/big.png", {200, QByteArray(limits.maximumBytes + 1, 'x')});
    // The body starts with a real PNG, so its first bytes are no reason to refuse it, and no
    // length is announced. The cap can then only be noticed while the data arrives.
    server.route("/big-unannounced.png", {200, png + QByteArray(limits.maximumBytes, 'x'), {}, Length::Missing});
    server.route("/page.html", {200, "<html>not a picture</html>"});
    server.route("/fake.pdf", {200, "%PDF-1.4 but nothing else"});
    server.route("/to-file", {302, {}, {{"Location", "file:///etc/passwd"}}});
    server.route("/to-ftp", {302, {}, {{"Location", "ftp://127.0.0.1/photo.png"}}});
    server.route("/loop", {302, {}, {{"Location", "/loop"}}});
    // The body is a good picture, so it is the status 500 that must make this fail.
    server.route("/error.png", {500, png});
    server.route("/endless-error.png", {500, QByteArray(4096, 'x'), {}, Length::Endless});
    // Six hops, one more than allowed, to a picture.
    server.route("/ok.png", {200, png});
    // Builds the chain /hop1 to /hop2 and so on up to /hop6, which leads to /ok.png. The picture
    // at its end is fine, so only the number of redirects can be the reason for refusal.
    for (int hop = 1; hop <= 6; ++hop) {
        const QByteArray next = hop == 6 ? "/ok.png" : "/hop" + QByteArray::number(hop + 1);
        server.route(QStringLiteral("/hop%1").arg(hop), {302, {}, {{"Location", next}}});
    }
    struct Case
    {
        const char *name;
        QUrl url;
        // Any failure when not given.
        std::optional<Error> error;
    };
    const Case cases[] = {
        {"aLocalFile", QUrl::fromLocalFile("/etc/passwd"), Error::NotAWebLink},
        {"ftp", QUrl("ftp://127.0.0.1/photo.png"), Error::NotAWebLink},
        {"noHost", QUrl("http:///photo.png"), Error::NotAWebLink},
        {"announcedTooLarge", server.url("/big.png"), Error::TooLarge},
        {"growingTooLarge", server.url("/big-unannounced.png"), Error::TooLarge},
        {"notAPicture", server.url("/page.html"), Error::NotAnImage},
        {"notReallyAPDF", server.url("/fake.pdf"), Error::NotAnImage},
        {"redirectToAFile", server.url("/to-file"), Error::RedirectRefused},
        {"redirectToFtp", server.url("/to-ftp"), Error::RedirectRefused},
        // Qt ends a redirect to the same place in a way of its own.
        {"endlessRedirects", server.url("/loop"), std::nullopt},
        {"tooManyHops", server.url("/hop1"), Error::RedirectRefused},
        {"errorPage", server.url("/error.png"), Error::Failed},
        // Refused as it starts: no cap would bound it while it comes.
        {"endlessErrorPage", server.url("/endless-error.png"), Error::Failed},
        {"missing", server.url("/nothing.png"), Error::Failed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the download, to show afterwards that a link refused for its scheme or
        // missing host caused no request at all.
        const QStringList requestsBefore = server.requests();
        const platform::Result<QString> path = MVXImageURLDownload::download(c.url, folder.path(), limits);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error().domain, "folvio.drop.download");
        // A case without a given code still has to fail, and with the download's own error domain.
        if (c.error) {
            EXPECT_EQ(path.error().code, int(*c.error)) << qPrintable(path.error().description);
        }
        // Checked after each case, so a file left behind is reported under the case that left it.
        // It also relies on no case here ever keeping a picture.
        EXPECT_TRUE(filesInFolder().isEmpty());
        if (c.error == Error::NotAWebLink) {
            EXPECT_EQ(server.requests(), requestsBefore) << "nothing was asked";
        }
    }
    // Bounded (Qt may send a request once more when the server closed the connection).
    EXPECT_LE(server.requests().count("/loop"), 2 * (limits.maximumRedirects + 1));
}

TEST_F(ImageURLDownloadTest, FollowsWebRedirectsAndGivesUpOnAServerThatSaysNothing)
{
    // The target is a path without a host, so it has to be resolved against the address that was
    // asked. The name of the kept file then comes from the final address, photo.png, and not from
    // moved.png.
    server.route("/moved.png", {301, {}, {{"Location", "/images/photo.png"}}});
    server.route("/images/photo.png", {200, pngBytes(QSize(10, 10))});
    const platform::Result<QString> path =
        MVXImageURLDownload::download(server.url("/moved.png"), folder.path(), limits);
    ASSERT_TRUE(path) << qPrintable(path.error().toString());
    EXPECT_EQ(QFileInfo(path.value()).fileName(), "photo.png");

    // Accepts the connection and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Shortened to 200 ms so that the test does not wait for the default time. It is set only now,
    // after the redirect has been followed with the default.
    limits.stallTimeoutMs = 200;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/photo.png").arg(silent.serverPort()));
    const platform::Result<QString> stalled = MVXImageURLDownload::download(url, folder.path(), limits);
    ASSERT_FALSE(stalled);
    EXPECT_EQ(stalled.error().code, int(Error::TimedOut));
}
