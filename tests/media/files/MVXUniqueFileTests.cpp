/*
 * Checks that a suggested file name is cut to one plain component of at most 200 UTF-8 bytes, and
 * that a new file takes the first free variant of the wanted name. The naming tests call
 * sanitizedFileName directly and create nothing. The creation test runs in a MediaFolders tree and
 * depends on its order, because a file made by one call occupies its name for the next.
 */
#include "media/files/MVXUniqueFile.h"

#include "MediaFolders.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(MVXUniqueFileTest, SuggestedNamesAreCutToAPlainName)
{
    struct Case
    {
        const char *suggested;
        const char *sanitized;
    };
    const Case cases[] = {
        {"photo.jpg", "photo.jpg"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"..\\..\\evil.exe", "evil.exe"},
        {"a\nb\rc\x01.jpg", "abc.jpg"},
        {"..", "download"},
        {"", "download"},
        {"   ", "download"},
        {"dir/", "download"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suggested);
        // The second argument is the fallback, expected whenever nothing usable is left: "dir/"
        // has no text after its last separator, and ".." is only dots.
        EXPECT_EQ(MVXUniqueFile::sanitizedFileName(QString::fromUtf8(c.suggested), "download"),
                  QString::fromUtf8(c.sanitized));
    }
    // 300 letters of two bytes make 600 bytes, so a limit counted in characters would not be
    // enough here.
    EXPECT_LE(MVXUniqueFile::sanitizedFileName(QString(300, u'é'), "x").toUtf8().size(), 200);
}

// A long name is shortened before its extension, by whole characters, so that
// a profile stays a "*.icc" and a picture keeps its type.
TEST(MVXUniqueFileTest, LongNamesKeepTheirExtension)
{
    const QString face = QString::fromUtf8("\U0001F600"); // two UTF-16 units, four bytes
    // The limit includes the extension: ".tiff" takes 5 of 200 bytes, the remaining 195 hold 97
    // two-byte letters, and the result is 199 bytes because half a letter is never kept.
    const struct
    {
        const char *name;
        QString suggested;
        QString expected;
    } cases[] = {
        {"profile", QString(250, u'p') + ".icc", QString(196, u'p') + ".icc"},
        {"two-byte letters", QString(200, u'é') + ".tiff", QString(97, u'é') + ".tiff"},
        {"surrogate pairs", face.repeated(60) + ".jpg", face.repeated(49) + ".jpg"},
        {"no extension", QString(250, u'n'), QString(200, u'n')},
        {"a dot far from the end", "a." + QString(250, u'b'), "a." + QString(198, u'b')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString sanitized = MVXUniqueFile::sanitizedFileName(c.suggested, "x");
        EXPECT_LE(sanitized.toUtf8().size(), 200);
        EXPECT_EQ(sanitized, c.expected);
    }
}

TEST(MVXUniqueFileTest, CreatesTheFirstFreeNameAndNeverReplaces)
{
    MediaFolders folders;
    const QString folder = folders.path("images");
    folders.write("images/photo.jpg", "one");
    folders.write("images/photo_1.jpg", "two");

    auto created = MVXUniqueFile::create(folder, "photo.jpg");
    ASSERT_TRUE(created.ok());
    EXPECT_EQ(created->path, QDir(folder).filePath("photo_2.jpg"));
    // Closing flushes the buffered write, so the read below sees "three".
    created.value().file->write("three");
    created.value().file->close();
    EXPECT_EQ(MediaFolders::read(QDir(folder).filePath("photo.jpg")), "one");
    EXPECT_EQ(MediaFolders::read(QDir(folder).filePath("photo_1.jpg")), "two");
    EXPECT_EQ(MediaFolders::read(QDir(folder).filePath("photo_2.jpg")), "three");

    EXPECT_EQ(QFileInfo(MVXUniqueFile::create(folder, "notes")->path).fileName(), "notes");
    // The first "notes" is still on disk although its result is gone, hence the suffix.
    EXPECT_EQ(QFileInfo(MVXUniqueFile::create(folder, "notes")->path).fileName(), "notes_1");
    // A link under the wanted name is never followed.
    ASSERT_TRUE(QFile::link(folders.write("elsewhere/target.txt", "keep"), QDir(folder).filePath("link.txt")));
    EXPECT_EQ(QFileInfo(MVXUniqueFile::create(folder, "link.txt")->path).fileName(), "link_1.txt");
    EXPECT_EQ(MediaFolders::read(folders.path("elsewhere/target.txt")), "keep");

    EXPECT_FALSE(MVXUniqueFile::create(folders.path("no-such-folder"), "a.jpg").ok());
}

} // namespace
