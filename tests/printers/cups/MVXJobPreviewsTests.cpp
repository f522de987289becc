/*
 * Writes job previews into a temporary cache folder and checks the files, the folder's
 * permissions, the pruning of old previews and the log lines on failure. The fixture redirects
 * XDG_CACHE_HOME before a test asks for a path, so the user's own cache is not touched.
 */
#include "printers/cups/MVXJobPreviews.h"

#include "LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Points the cache folder into a temporary directory for the test's life.
class MVXJobPreviewsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(_home.isValid());
        // The old value has to be read before it is replaced, as TearDown() puts it back for the
        // tests that follow.
        _saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", _home.path().toUtf8());
    }
    // An empty XDG_CACHE_HOME counts as unset by the XDG rules, so a variable that was not set
    // before may come back as an empty one.
    void TearDown() override { qputenv("XDG_CACHE_HOME", _saved); }

    static QImage redImage()
    {
        // The sides differ so that swapped width and height would be noticed.
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }
    static void touch(const QString &name)
    {
        // QFile does not create folders: a preview must have been written first, so that the
        // preview folder exists.
        QFile file(MVXJobPreviews::tempDirectory() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir _home;
    QByteArray _saved;
};

TEST_F(MVXJobPreviewsTest, PreviewIsWrittenAsPngInPrivateFolder)
{
    const QString path = MVXJobPreviews::writePreviewForJob(redImage(), 42);
    ASSERT_EQ(path, MVXJobPreviews::previewPathForJob(42));
    EXPECT_TRUE(path.startsWith(_home.path()));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/JobPreviews/42.png")));
    QImage read(path, "PNG");
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read.size(), QSize(8, 6));
    EXPECT_EQ(read.pixel(3, 3), qRgb(255, 0, 0));
    // The folder must carry mode 0700: all rights for the owner, none for group and others.
    const QFile::Permissions folder = QFileInfo(MVXJobPreviews::tempDirectory()).permissions();
    EXPECT_EQ(folder & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(folder & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther),
              QFile::Permissions());
}

TEST_F(MVXJobPreviewsTest, FailedWriteIsLoggedAndGivesNoPath)
{
    LogCapture log;
    // A null QImage has nothing to encode, so the write itself fails although the folder can be
    // made.
    EXPECT_TRUE(MVXJobPreviews::writePreviewForJob(QImage(), 7).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("writeToURL:")), 1);
    EXPECT_FALSE(QFile::exists(MVXJobPreviews::previewPathForJob(7)));

    // The cache folder is a file: no folder can be made there.
    ASSERT_TRUE(QDir(_home.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(_home.path()).path()));
    QFile blocker(_home.path());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(MVXJobPreviews::writePreviewForJob(redImage(), 8).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("createDirectoryAtURL:")), 1);
    // The blocking file stands where the temporary directory was, so the test takes it away
    // itself.
    QFile::remove(_home.path());
}

TEST_F(MVXJobPreviewsTest, PruningDeletesOnlyOurPreviewsOfGoneJobs)
{
    for (int job : {3, 4, 5})
        ASSERT_FALSE(MVXJobPreviews::writePreviewForJob(redImage(), job).isEmpty());
    touch(QStringLiteral("readme.txt"));
    touch(QStringLiteral("0.jpg"));
    touch(QStringLiteral("x5.png"));

    // Jobs 4 and 0 are still alive, so 3.png and 5.png go. The other files stay whatever the list
    // says: 0.jpg is no PNG, and x5.png is not named by a bare number even though job 5 is gone.
    MVXJobPreviews::deleteUnusedPreviews({4, 0});

    QStringList left = QDir(MVXJobPreviews::tempDirectory()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("0.jpg"), QStringLiteral("4.png"), QStringLiteral("readme.txt"),
                                 QStringLiteral("x5.png")}));
}

TEST_F(MVXJobPreviewsTest, PruningWithoutFolderIsLogged)
{
    // No preview was written in this test, so there is no folder to list yet. Pruning reports that
    // in the log and returns.
    LogCapture log;
    MVXJobPreviews::deleteUnusedPreviews({});
    EXPECT_EQ(log.count(QStringLiteral("contentsOfDirectoryAtURL:")), 1);
}

} // namespace
