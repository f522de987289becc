/*
 * Builds zip archives with writeZip and checks what MVXZipArchive lists, extracts and refuses. A
 * test usually writes an archive, makes an empty output folder and compares folder snapshots with
 * what should be there. Refusals are checked on disk as well as by the returned result, since an
 * error reported after a stray write would still be a failure. The limits passed to extractTo are
 * a byte total followed by an entry count.
 */
#include "media/files/MVXZipArchive.h"

#include "MediaFolders.h"
#include "QtPrinters.h"
#include "ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using Kind = ZipEntry::Kind;

// Supplies numbered archives and output folders within one MediaFolders tree, so that a snapshot
// of its root also shows files that land beside an output folder.
class ZipArchiveTest : public ::testing::Test
{
protected:
    QString archive(const QList<ZipEntry> &entries)
    {
        // The counter is shared with freshFolder, so each call in a test gets a path of its own
        // and no earlier output is reused.
        const QString path = folders.path(QStringLiteral("archive%1.zip").arg(++_count));
        EXPECT_TRUE(writeZip(path, entries));
        return path;
    }
    QString freshFolder()
    {
        const QString path = folders.path(QStringLiteral("out%1").arg(++_count));
        QDir().mkpath(path);
        return path;
    }

    MediaFolders folders;
    int _count = 0;
};

TEST_F(ZipArchiveTest, ExtractsFilesAndFoldersAsStored)
{
    const QString zip = archive({{"Paper.mediapkg/", {}, Kind::Folder},
                                 {"Paper.mediapkg/media.xml", "<media-types/>"},
                                 {"Paper.mediapkg/Profiles/p.icc", "ICC"}});
    EXPECT_EQ(MVXZipArchive(zip).entryNames().value(),
              (QStringList{"Paper.mediapkg/", "Paper.mediapkg/media.xml", "Paper.mediapkg/Profiles/p.icc"}));
    // The Profiles folder has no entry of its own in the archive; extraction has to create it for
    // p.icc.
    const QString out = freshFolder();
    ASSERT_TRUE(MVXZipArchive(zip).extractTo(out).ok());
    EXPECT_EQ(MediaFolders::snapshot(out),
              (QMap<QString, QByteArray>{{"Paper.mediapkg", "<folder>"},
                                         {"Paper.mediapkg/media.xml", "<media-types/>"},
                                         {"Paper.mediapkg/Profiles", "<folder>"},
                                         {"Paper.mediapkg/Profiles/p.icc", "ICC"}}));
}

TEST_F(ZipArchiveTest, HostileArchivesWriteNothingOutsideTheirFolder)
{
    struct Case
    {
        const char *name;
        QList<ZipEntry> entries;
    };
    const Case cases[] = {
        {"parent folder", {{"P.mediapkg/media.xml", "x"}, {"../escaped.txt", "evil"}}},
        {"parent inside", {{"P.mediapkg/../../escaped.txt", "evil"}}},
        {"absolute path", {{"/tmp/escaped.txt", "evil"}}},
        {"backslashes", {{"P.mediapkg\\..\\..\\escaped.txt", "evil"}}},
        {"drive letter", {{"C:/escaped.txt", "evil"}}},
        {"dot component", {{"P.mediapkg/./media.xml", "x"}}},
        {"empty component", {{"P.mediapkg//media.xml", "x"}}},
        {"symlink then write through it",
         {{"P.mediapkg/link", "../../victim", Kind::Symlink}, {"P.mediapkg/link/escaped.txt", "evil"}}},
        {"symlink to a file", {{"P.mediapkg/media.xml", "/etc/passwd", Kind::Symlink}}},
        {"same entry twice", {{"P.mediapkg/media.xml", "a"}, {"P.mediapkg/media.xml", "b"}}},
    };
    // Gives the symlink case a real target: from P.mediapkg inside the output folder,
    // "../../victim" leads to this folder, where a followed link would leave escaped.txt for the
    // snapshot to show.
    folders.write("victim/keep.txt", "mine");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString zip = archive(c.entries);
        // Taken after the archive is written and before the output folder exists, so that folder
        // is the only difference allowed later.
        const auto before = MediaFolders::snapshot(folders.root());
        const QString out = freshFolder();
        EXPECT_FALSE(MVXZipArchive(zip).extractTo(out).ok());
        // Checked before anything is written: the folder stays empty.
        EXPECT_TRUE(MediaFolders::snapshot(out).isEmpty());
        auto after = MediaFolders::snapshot(folders.root());
        // Removes the entry of the output folder itself; paths below it would stay in the map and
        // fail the comparison.
        after.remove(QDir(folders.root()).relativeFilePath(out));
        EXPECT_EQ(after, before);
    }
}

TEST_F(ZipArchiveTest, ExpansionIsCappedByTheBytesInflated)
{
    // A gigabyte of zeros in about a megabyte of archive.
    const QString zip = archive({{"P.mediapkg/media.xml", "x"}, {"P.mediapkg/bomb", {}, Kind::File, qint64(1) << 30}});
    // Makes sure the entry really is stored compressed, so the size of the archive gives no hint
    // of the gigabyte inside.
    EXPECT_LT(QFileInfo(zip).size(), 8 * 1024 * 1024);
    const QString out = freshFolder();
    const auto result = MVXZipArchive(zip).extractTo(out, {4 * 1024 * 1024, 100});
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().description.contains("size limit"));
    // Extraction may stop partway through the entry, but what it leaves must not exceed the 4 MiB
    // allowed.
    EXPECT_LE(QFileInfo(QDir(out).filePath("P.mediapkg/bomb")).size(), 4 * 1024 * 1024);

    QList<ZipEntry> many;
    for (int i = 0; i < 5; ++i)
        many.append({QByteArray("P.mediapkg/f") + QByteArray::number(i), "x"});
    // Five one-byte entries stay far below 1024 bytes, so only the limit of four entries can
    // refuse them.
    EXPECT_FALSE(MVXZipArchive(archive(many)).extractTo(freshFolder(), {1024, 4}).ok());
}

// A record that cannot be read is damage, not the end of the list: nothing
// of the archive is listed or written.
TEST_F(ZipArchiveTest, ADamagedDirectoryIsAnErrorWhereverItBreaks)
{
    // Breaks the first, middle and last of the three records in turn, each in a newly written
    // archive.
    for (const int broken : {0, 1, 2}) {
        SCOPED_TRACE(broken);
        const QString zip = archive({{"P.mediapkg/media.xml", "x"}, {"P.mediapkg/Profiles/p.icc", "ICC"},
                                     {"P.mediapkg/readme.txt", "r"}});
        ASSERT_TRUE(damageDirectoryEntry(zip, broken));
        const auto names = MVXZipArchive(zip).entryNames();
        ASSERT_FALSE(names.ok());
        EXPECT_TRUE(names.error().description.contains("damaged"));
        const QString out = freshFolder();
        EXPECT_FALSE(MVXZipArchive(zip).extractTo(out).ok());
        EXPECT_TRUE(MediaFolders::snapshot(out).isEmpty());
    }
}

TEST_F(ZipArchiveTest, WhatIsNoArchiveIsAnError)
{
    const QString page = folders.write("error.zip", "<html><body>404 Not Found</body></html>");
    EXPECT_FALSE(MVXZipArchive(page).entryNames().ok());
    EXPECT_FALSE(MVXZipArchive(page).extractTo(freshFolder()).ok());
    EXPECT_FALSE(MVXZipArchive(folders.path("missing.zip")).entryNames().ok());

    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so
    // code that simply opened the path would hang the test instead of failing it.
    const QString fifo = folders.path("fifo.zip");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(MVXZipArchive(fifo).entryNames().ok());
}

} // namespace
