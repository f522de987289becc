/*
 * Checks where support files are looked for and which files may be read from there. Each test
 * makes a SupportFolderFixture first, since the expected paths are those of its user and system
 * folders. File names pass through fileInside(), which gives a path only for an existing file
 * within the given folder, and contents through readFile(), which reports failure in its result.
 */
#include "printers/support/MVXSupportDirectories.h"

#include "LogCapture.h"
#include "SupportFolderFixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST(MVXSupportDirectories, UserFolderFirstThenTheSystems)
{
    SupportFolderFixture folders;
    EXPECT_EQ(MVXSupportDirectories::all(), (QStringList{folders.userFolder(), folders.systemFolder()}));
    EXPECT_EQ(MVXSupportDirectories::defaultSupportDirectory(), folders.userFolder());
    // The queries above must not create the folder; only the ensureUserDirectory() call below
    // does, so this check has to stand before it.
    EXPECT_FALSE(QDir(folders.userFolder()).exists());
    EXPECT_EQ(MVXSupportDirectories::ensureUserDirectory(), folders.userFolder());
    EXPECT_TRUE(QDir(folders.userFolder()).exists());
}

TEST(MVXSupportDirectories, FileNamesFromDefinitionsStayInsideTheirFolder)
{
    SupportFolderFixture folders;
    const QString plugins = folders.userFolder() + QStringLiteral("/Plugins");
    SupportFolderFixture::write(plugins, QStringLiteral("SC-P800/htm.so"), "plug-in");
    SupportFolderFixture::write(folders.userFolder(), QStringLiteral("secret"), "not a plug-in");
    // The secret file exists, so its refusal below is due to where it lies and not to a missing
    // target. The second link shows that links as such are allowed when they end inside the
    // folder.
    ASSERT_TRUE(QFile::link(folders.userFolder() + QStringLiteral("/secret"), plugins + QStringLiteral("/escape")));
    ASSERT_TRUE(QFile::link(plugins + QStringLiteral("/SC-P800/htm.so"), plugins + QStringLiteral("/inside")));

    struct Case
    {
        const char *name;
        bool accepted;
        bool logged;
    };
    // Names are judged by where they lead: a path with ".." passes if it ends inside. Leaving the
    // folder is refused with a log entry, while a missing file or an empty name gives no path and
    // no entry.
    const Case cases[] = {
        {"SC-P800/htm.so", true, false},       {"./SC-P800/../SC-P800/htm.so", true, false},
        {"inside", true, false},               {"../secret", false, true},
        {"SC-P800/../../secret", false, true}, {"escape", false, true},
        {"/etc/hostname", false, true},        {"missing.so", false, false},
        {"", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::optional<QString> path = MVXSupportDirectories::fileInside(plugins, QString::fromUtf8(c.name));
        EXPECT_EQ(path.has_value(), c.accepted);
        if (path) {
            // The slash at the end matters: without it a sibling folder whose name merely begins
            // with "Plugins" would match too.
            EXPECT_TRUE(path->startsWith(QDir(plugins).canonicalPath() + QLatin1Char('/')));
        }
        EXPECT_EQ(log.count(QStringLiteral("Refused file name")), c.logged ? 1 : 0);
    }
}

TEST(MVXSupportDirectories, ReadsOnlyRegularFilesUpToTheCap)
{
    SupportFolderFixture folders;
    const QString file = SupportFolderFixture::write(folders.userFolder(), QStringLiteral("a.xml"), "12345");
    // The cap is inclusive: five bytes pass a cap of 5 and fail a cap of 4.
    EXPECT_EQ(MVXSupportDirectories::readFile(file, 5).valueOr({}), QByteArray("12345"));
    EXPECT_FALSE(MVXSupportDirectories::readFile(file, 4).ok());
    EXPECT_FALSE(MVXSupportDirectories::readFile(folders.userFolder(), 100).ok());
    EXPECT_FALSE(MVXSupportDirectories::readFile(folders.userFolder() + QStringLiteral("/none"), 100).ok());
    const QString fifo = folders.userFolder() + QStringLiteral("/fifo");
    // A plain blocking open of a FIFO for reading waits until a writer appears, and none does
    // here, so readFile() has to fail without waiting. Mode 0600 lets the owner read it, so
    // permissions are not the cause.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const platform::Result<QByteArray> fromFifo = MVXSupportDirectories::readFile(fifo, 100);
    ASSERT_FALSE(fromFifo.ok());
    EXPECT_EQ(fromFifo.error().domain, QStringLiteral("folvio.printers.file"));
}
