#include "StoreFiles.h"
#include "StoreTestModel.h"

#include "platform/store/DocumentLock.h"
#include "platform/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace store;

namespace {

using Mode = ManagedObjectContext::OpenMode;

class OneWriterTest : public ::testing::Test
{
protected:
    OneWriterTest()
    {
        ManagedObjectContext context(storeTestModel());
        context.insertNewObject("Book")->setValueForKey("title", "first").ok();
        EXPECT_TRUE(context.saveAs(document).ok());
    }

    std::unique_ptr<ManagedObjectContext> open(const QString &path, Mode mode = Mode::ReadWrite)
    {
        auto opened = ManagedObjectContext::open(storeTestModel(), path, mode);
        EXPECT_TRUE(opened.ok()) << qPrintable(opened.ok() ? QString() : opened.error().description);
        return opened.ok() ? std::move(opened).value() : nullptr;
    }
    static void addBook(ManagedObjectContext &context, const QString &title)
    {
        ASSERT_TRUE(context.insertNewObject("Book")->setValueForKey("title", title).ok());
    }
    QStringList titles(const QString &path)
    {
        auto reader = open(path, Mode::ReadOnly);
        return reader ? ::titles(reader->fetchObjects("Book")) : QStringList();
    }

    QTemporaryDir dir;
    const QString document = dir.filePath("doc.folvio");
};

} // namespace

// While a document is open for writing, no second writer gets it, whatever
// path it comes by (a hard link is the same file); readers still do.
TEST_F(OneWriterTest, ASecondWriterIsRefused)
{
    const QString link = dir.filePath("link.folvio");
    ASSERT_EQ(::link(QFile::encodeName(document).constData(), QFile::encodeName(link).constData()), 0);
    auto writer = open(document);
    ASSERT_TRUE(writer);
    for (const QString &path : {document, link}) {
        SCOPED_TRACE(qPrintable(path));
        auto second = ManagedObjectContext::open(storeTestModel(), path, Mode::ReadWrite);
        ASSERT_FALSE(second.ok());
        EXPECT_EQ(second.error().code, int(StoreErrorCode::AlreadyOpen));
        EXPECT_TRUE(second.error().description.contains("already open"));
        auto reader = open(path, Mode::ReadOnly);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->fileIdentity(), writer->fileIdentity());
    }
    EXPECT_EQ(writer->fileIdentity(), FileIdentity::ofPath(link));
    writer.reset();
    EXPECT_TRUE(open(link));
}

// A save first checks that the file is still the one opened, as this writer
// left it: changed, replaced or removed by someone else, it is not
// overwritten; the changes stay and Save As keeps them.
TEST_F(OneWriterTest, SavesNeverOverwriteSomeoneElsesChanges)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &path)> meddle;
        const char *words;
        // What Save As then writes: the file as it is, with this writer's unsaved changes.
        QStringList kept;
    };
    const Case cases[] = {
        {"changedInPlace", [](const QString &p) { storefiles::exec(p, "UPDATE Book SET title='theirs'"); }, "changed",
         {"theirs", "theirs", "mine too"}},
        {"replaced",
         [](const QString &p) {
             ASSERT_TRUE(QFile::copy(p, p + ".new"));
             ASSERT_TRUE(QFile::remove(p));
             ASSERT_TRUE(QFile::rename(p + ".new", p));
         },
         "replaced", {"first", "mine", "mine too"}},
        {"removed", [](const QString &p) { ASSERT_TRUE(QFile::remove(p)); }, "moved or deleted",
         {"first", "mine", "mine too"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".folvio");
        ASSERT_TRUE(QFile::copy(document, path));
        auto writer = open(path);
        ASSERT_TRUE(writer);
        addBook(*writer, "mine");
        ASSERT_TRUE(writer->save().ok());
        c.meddle(path);
        const QByteArray theirs = storefiles::bytes(path);
        addBook(*writer, "mine too");
        platform::Result<void> saved = writer->save();
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().code, int(StoreErrorCode::Changed));
        EXPECT_TRUE(saved.error().description.contains(c.words)) << qPrintable(saved.error().description);
        EXPECT_TRUE(saved.error().description.contains(path));
        EXPECT_EQ(storefiles::bytes(path), theirs);
        EXPECT_TRUE(writer->hasChanges());

        const QString kept = dir.filePath(QString::fromLatin1(c.name) + "-kept.folvio");
        ASSERT_TRUE(writer->saveAs(kept).ok());
        EXPECT_EQ(titles(kept), c.kept);
    }
}

// Save As onto a document another writer has open would pull the file from
// under it: refused, and both writers go on saving.
TEST_F(OneWriterTest, SaveAsOntoAnOpenDocumentIsRefused)
{
    auto first = open(document);
    ASSERT_TRUE(first);
    ManagedObjectContext second(storeTestModel());
    addBook(second, "second");
    const QByteArray before = storefiles::bytes(document);
    platform::Result<void> saved = second.saveAs(document);
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, int(StoreErrorCode::AlreadyOpen));
    EXPECT_EQ(storefiles::bytes(document), before);

    addBook(*first, "first again");
    EXPECT_TRUE(first->save().ok());
    ASSERT_TRUE(second.saveAs(dir.filePath("second.folvio")).ok());
    addBook(second, "more");
    EXPECT_TRUE(second.save().ok());
    // A writer may replace its own file, whatever its path.
    EXPECT_TRUE(first->saveAs(document).ok());
    EXPECT_EQ(titles(document), QStringList({"first", "first again"}));
}

// Temporary files of interrupted saves (with their journals) are removed when
// a writer opens or saves a document in their folder, those of a Save As to
// another name too; files in use, other kinds' files and files that are not
// ours stay, and readers remove nothing.
TEST_F(OneWriterTest, LeftoversOfInterruptedSavesAreRemoved)
{
    const QByteArray sqliteFile("SQLite format 3\0 and the rest", 29);
    const QMap<QString, QByteArray> leftovers{
        {".doc.folvio.Ab12Cd", sqliteFile},
        {".doc.folvio.Ab12Cd-journal", "journal"},
        {".doc.folvio.Zz99Yy", QByteArray()},
        // A Save As killed before its first page was written.
        {".doc.folvio.Kk55Jj", QByteArray(64 * 1024, '\0')},
        {".doc.folvio.Kk55Jj-journal", QByteArray(512, '\0')},
        {".doc.folvio.Qq77Rr-journal", "journal of a removed file"},
        // A Save As to a new name, killed midway.
        {".new name.folvio.Ab12Cd", sqliteFile},
        {".new name.folvio.Ab12Cd-journal", "journal"},
    };
    const QMap<QString, QByteArray> kept{
        {".doc.folvio.backup", "the user's own notes"},
        {".notes.db.Ab12Cd", sqliteFile},
        {".folvio.Ab12Cd", sqliteFile},
        {"doc.folvio.Ab12Cd", sqliteFile},
    };
    auto place = [&](const QMap<QString, QByteArray> &files) {
        for (auto it = files.cbegin(); it != files.cend(); ++it)
            storefiles::writeBytes(dir.filePath(it.key()), it.value());
    };
    auto inUse = DocumentLock::createBeside(document, 0600);
    ASSERT_TRUE(inUse.ok());
    const QString inUseName = QFileInfo(inUse.value()->path()).fileName();
    auto names = [&] {
        QStringList found = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        found.sort();
        return found;
    };
    QStringList expected = kept.keys() + QStringList{"doc.folvio", inUseName};
    expected.sort();

    place(leftovers);
    place(kept);
    open(document, Mode::ReadOnly).reset();
    EXPECT_EQ(names().size(), expected.size() + leftovers.size());
    open(document).reset();
    EXPECT_EQ(names(), expected);

    auto writer = open(document);
    ASSERT_TRUE(writer);
    place(leftovers);
    addBook(*writer, "second");
    ASSERT_TRUE(writer->save().ok());
    EXPECT_EQ(names(), expected);
}
