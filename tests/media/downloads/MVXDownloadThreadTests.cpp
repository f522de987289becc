/*
 * Runs MVXDownloadThread against local servers and checks what it reports, where it puts the file
 * and how it ends. The fixture starts a download on the worker while the test thread waits in an
 * event loop, which the loopback server needs in order to answer. A delegate collects the worker's
 * reports under a lock, and the tests compare their order, the error and the files left on disk.
 * Later tests cancel downloads that get no answer, pass an empty link, and run image batches that
 * announce themselves through the notification center.
 */
#include "media/downloads/MVXDownloadThread.h"

#include "LoopbackHttpServer.h"
#include "MediaFolders.h"
#include "QtPrinters.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Length = LoopbackHttpServer::Response::Length;

// Records every report with the thread it came on.
class RecordingDelegate final : public MVXDownloadDelegate
{
public:
    struct Call
    {
        QString name;
        QThread *thread;
        double percent;
    };

    void downloadDidBegin(MVXDownloadThread &) override { record("begin"); }
    void downloadDidProgress(MVXDownloadThread &, double percent) override { record("progress", percent); }
    void downloadFinished(MVXDownloadThread &) override { record("finished"); }
    void downloadFailed(MVXDownloadThread &, const platform::Error &error) override
    {
        // record() takes the mutex itself, so it runs before the lock below: QMutex is not
        // recursive, and locking it twice on one thread would deadlock.
        record("failed");
        QMutexLocker lock(&_mutex);
        failure = error;
    }

    // Returns a copy made under the lock, so a test can look through the reports while the worker
    // may still be adding more.
    QList<Call> calls() const
    {
        QMutexLocker lock(&_mutex);
        return _calls;
    }
    // Collapses runs of the same report, because the number of progress reports depends on how the
    // data arrives: begin, progress, progress, finished becomes begin, progress, finished. A name
    // that comes back after a different one is kept, so a wrong order still shows.
    QStringList names() const
    {
        QStringList result;
        for (const Call &call : calls()) {
            if (result.isEmpty() || result.last() != call.name)
                result.append(call.name);
        }
        return result;
    }

    // Written under the lock but read without it, so the tests read it after the thread has
    // finished.
    platform::Error failure;

private:
    void record(const QString &name, double percent = 0)
    {
        QMutexLocker lock(&_mutex);
        _calls.append({name, QThread::currentThread(), percent});
    }

    mutable QMutex _mutex;
    QList<Call> _calls;
};

class DownloadThreadTest : public ::testing::Test
{
protected:
    // Runs one download to its end; the GUI thread serves the requests meanwhile.
    void download(const QString &path, const QString &destination)
    {
        // The spy is connected before the start, so that a quick end is not missed. A failed
        // ASSERT here leaves this helper but not the test that called it.
        QSignalSpy finished(&thread, &QThread::finished);
        thread.startDownload(server.url(path), destination, &delegate);
        ASSERT_TRUE(finished.wait(30000));
    }

    MediaFolders folders;
    LoopbackHttpServer server;
    MVXDownloadThread thread;
    RecordingDelegate delegate;
};

TEST_F(DownloadThreadTest, ReportsInOrderOnItsOwnThreadAndNeverReplacesInAFolder)
{
    // The link ends in get?id=7, so the name photo.jpg can come only from the header. As photo.jpg
    // and photo_1.jpg are already in the folder, the next free name is photo_2.jpg.
    server.route("/get?id=7", {200, QByteArray(300000, 'j'), {{"Content-Disposition", "attachment; filename=\"photo.jpg\""}}});
    const QString folder = folders.path("images");
    folders.write("images/photo.jpg", "one");
    folders.write("images/photo_1.jpg", "two");

    download("/get?id=7", folder);

    EXPECT_TRUE(thread.isDone());
    EXPECT_FALSE(thread.error());
    const auto calls = delegate.calls();
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(delegate.names(), (QStringList{"begin", "progress", "finished"}));
    for (const auto &call : calls)
        EXPECT_NE(call.thread, QThread::currentThread());
    // The last call is finished, so the one before it is the final progress report.
    EXPECT_DOUBLE_EQ(calls[calls.size() - 2].percent, 100.0);
    EXPECT_EQ(thread.filename(), QDir(folder).filePath("photo_2.jpg"));
    EXPECT_EQ(MediaFolders::read(thread.filename()), QByteArray(300000, 'j'));
    EXPECT_EQ(MediaFolders::read(QDir(folder).filePath("photo.jpg")), "one");
    EXPECT_EQ(MediaFolders::read(QDir(folder).filePath("photo_1.jpg")), "two");
}

TEST_F(DownloadThreadTest, HostileSuggestedNamesStayInTheFolder)
{
    struct Case
    {
        const char *disposition;
        const char *file;
    };
    // Folders are cut off and leading dots dropped: the third name decodes to ../../.profile and
    // leaves profile. Of the fourth nothing remains, so the link's own name, data.bin, is used.
    const Case cases[] = {
        {"attachment; filename=\"../../evil.sh\"", "evil.sh"},
        {"attachment; filename=/etc/cron.d/job", "job"},
        {"attachment; filename*=UTF-8''..%2F..%2F.profile", "profile"},
        {"attachment; filename=\"..\"", "data.bin"},
    };
    const QString folder = folders.path("images");
    QDir().mkpath(folder);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.disposition);
        server.route("/data.bin", {200, "x", {{"Content-Disposition", c.disposition}}});
        // Taken over the whole root, not just the images folder, so that a file written in a
        // parent folder would show. Once the download's own file is removed from the second
        // snapshot, the two must be equal.
        const auto before = MediaFolders::snapshot(folders.root());
        MVXDownloadThread one;
        QSignalSpy finished(&one, &QThread::finished);
        one.startDownload(server.url("/data.bin"), folder, nullptr);
        ASSERT_TRUE(finished.wait(30000));
        EXPECT_EQ(one.filename(), QDir(folder).filePath(c.file));
        auto after = MediaFolders::snapshot(folders.root());
        after.remove(QDir(folders.root()).relativeFilePath(one.filename()));
        EXPECT_EQ(after, before);
        QFile::remove(one.filename());
    }
}

TEST_F(DownloadThreadTest, AnErrorPageIsAFailureAndWritesNothing)
{
    const QString folder = folders.path("images");
    QDir().mkpath(folder);
    // Lies in the root, outside the images folder, so that folder can be checked for emptiness
    // while this file is the destination of the second download.
    const QString target = folders.write("printer.zip", "previous");
    download("/missing.zip", folder);
    // A failing download still reports its begin, and the error page causes no progress report.
    EXPECT_EQ(delegate.names(), (QStringList{"begin", "failed"}));
    EXPECT_EQ(delegate.failure.code, int(MVXURLDownload::NotFound));
    EXPECT_TRUE(delegate.failure.description.contains("404"));
    EXPECT_FALSE(thread.isDone());
    EXPECT_TRUE(QDir(folder).isEmpty());

    MVXDownloadThread toFile;
    QSignalSpy finished(&toFile, &QThread::finished);
    toFile.startDownload(server.url("/missing.zip"), target, nullptr);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_TRUE(toFile.error());
    EXPECT_EQ(MediaFolders::read(target), "previous");
}

TEST_F(DownloadThreadTest, AFileDestinationIsReplacedAndUnknownSizesCountPerThousandBytes)
{
    server.route("/printer.zip", {200, QByteArray(250000, 'p'), {}, Length::Missing});
    const QString target = folders.write("printer.zip", "previous");
    download("/printer.zip", target);
    EXPECT_EQ(thread.filename(), target);
    EXPECT_EQ(MediaFolders::read(target), QByteArray(250000, 'p'));
    // Without an announced size the value is the bytes received divided by 1000, so 250000 bytes
    // end at 250.0. It is then no percentage and can pass 100.
    EXPECT_DOUBLE_EQ(delegate.calls()[delegate.calls().size() - 2].percent, 250.0);
}

// The owner ends a download that would not end by itself (a server that
// never answers, no time-out for hours): cancel() from another thread, or
// the destructor, which cancels and waits.
TEST_F(DownloadThreadTest, ItsOwnerCancelsAndWaits)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/printer.zip").arg(silent.serverPort()));
    MVXURLDownload::Limits patient;
    // This is 10800000 ms, far beyond the 30000 ms waits below, so a time-out cannot be what ends
    // these downloads.
    patient.stallTimeoutMs = patient.totalTimeoutMs = 3 * 60 * 60 * 1000;
    const QString folder = folders.path("printers");
    QDir().mkpath(folder);

    QSignalSpy finished(&thread, &QThread::finished);
    thread.setLimits(patient);
    thread.startDownload(url, folder, &delegate);
    // Comes straight after the start, perhaps before the worker has run at all; begin and failed
    // are expected all the same.
    thread.cancel();
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(delegate.names(), (QStringList{"begin", "failed"}));
    EXPECT_EQ(delegate.failure.code, int(MVXURLDownload::Cancelled));

    // Declared outside the block so that it outlives the thread, whose destructor still lets the
    // worker report failed to it.
    RecordingDelegate another;
    {
        MVXDownloadThread owned;
        owned.setLimits(patient);
        owned.startDownload(url, folder, &another);
        // Waits for begin, so that the destructor meets a download already under way and not one
        // that has yet to start.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !another.calls().isEmpty(); }, 30000));
    }
    EXPECT_EQ(another.names(), (QStringList{"begin", "failed"}));
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(DownloadThreadTest, WithoutAURLNothingStarts)
{
    // An empty link is dropped before the thread starts, so the delegate does not even hear of a
    // failure.
    thread.startDownload(QUrl(), folders.root(), &delegate);
    EXPECT_FALSE(thread.isRunning());
    EXPECT_TRUE(delegate.calls().isEmpty());
}

TEST_F(DownloadThreadTest, ImageBatchLandsInTheImageFolderWithProgress)
{
    const QString images = folders.path("Pictures/Downloads");
    platform::UserDefaults::standard().setValue(MVXDownloadThread::MVXPreferencesFolvioICDownloadPath, images);
    server.route("/a/photo.jpg", {200, "first"});
    server.route("/b/photo.jpg", {200, "second"});
    server.route("/staticflickr.com/photo.jpg", {200, "third"});
    QObject document;
    QStringList names;
    QList<float> progress;
    // The empty name lets one observer record the begin, progress and end notifications alike.
    platform::NotificationCenter::defaultCenter().addObserver(
        &document, {}, &document, [&](const platform::Notification &notification) {
            names.append(notification.name);
            if (notification.userInfo.contains("progress"))
                progress.append(notification.userInfo["progress"].toFloat());
        });

    const QStringList paths = MVXDownloadThread::downloadURLsToImagePath(
        {server.url("/a/photo.jpg"), server.url("/missing.jpg"), server.url("/b/photo.jpg")},
        MVXDownloadThread::downloadDestination(), &document);

    EXPECT_EQ(paths, (QStringList{QDir(images).filePath("photo.jpg"), QDir(images).filePath("photo_1.jpg")}));
    EXPECT_EQ(MediaFolders::read(paths.value(0)), "first");
    EXPECT_EQ(MediaFolders::read(paths.value(1)), "second");
    EXPECT_EQ(names.first(), MVXDownloadThread::MVXDownloadingImagesBegin);
    EXPECT_EQ(names.last(), MVXDownloadThread::MVXDownloadingImagesEnd);
    // Three links give four values, a zero and then one step for each link. The missing picture
    // counts as a step although it adds no path.
    EXPECT_EQ(progress, (QList<float>{0.0f, 1.0f / 3, 2.0f / 3, 1.0f}));

    // Links under the link rules only; a file the check refuses goes.
    const QStringList checked = MVXDownloadThread::downloadURLsToImagePath(
        {QUrl::fromLocalFile(paths.value(0)), server.url("/a/photo.jpg"), server.url("/b/photo.jpg")},
        MVXDownloadThread::downloadDestination(), nullptr,
        [](const QString &path) { return MediaFolders::read(path) == "second"; });
    // The local file is refused by the link rules. /a/photo.jpg is saved as photo_2.jpg, holds
    // "first" and is deleted by the check, which frees that name for /b/photo.jpg.
    EXPECT_EQ(checked, QStringList{QDir(images).filePath("photo_2.jpg")});
    EXPECT_EQ(QDir(images).entryList(QDir::Files), (QStringList{"photo.jpg", "photo_1.jpg", "photo_2.jpg"}));

    // Cleared so that first() and last() speak of the next batch alone. Its first link has
    // staticflickr.com in the path, not the host, and the batch is announced under the Flickr
    // names although the second link has none.
    names.clear();
    const QStringList flickr = MVXDownloadThread::downloadURLsToImagePath(
        {server.url("/staticflickr.com/photo.jpg"), server.url("/a/photo.jpg")}, MVXDownloadThread::downloadDestination(),
        &document);
    EXPECT_EQ(flickr.size(), 2);
    EXPECT_EQ(names.first(), MVXDownloadThread::MVXFlickrDownloadingImagesBegin);
    EXPECT_EQ(names.count(MVXDownloadThread::MVXFlickrDownloadingImagesProgress), 3);
    EXPECT_EQ(names.last(), MVXDownloadThread::MVXFlickrDownloadingImagesEnd);
    // The standard defaults are shared by the whole process, so the folder set above would
    // otherwise reach later tests.
    platform::UserDefaults::standard().remove(MVXDownloadThread::MVXPreferencesFolvioICDownloadPath);
}

} // namespace
