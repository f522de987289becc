#include "StoreFiles.h"
#include "StoreTestModel.h"

#include "platform/store/StoreError.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace store;

namespace {

using Mode = ManagedObjectContext::OpenMode;

// A saved library whose book is titled "saved", and helpers to look at a
// folder and at what a document holds.
class JournalRecoveryTest : public ::testing::Test
{
public:
    JournalRecoveryTest() { save(document, "saved"); }

    void save(const QString &path, const QString &title, int version = 1)
    {
        ManagedObjectContext context(storeTestModel(version));
        ManagedObject *book = context.insertNewObject("Book");
        ASSERT_TRUE(book->setValueForKey("title", title).ok());
        for (int i = 0; i < 3; ++i)
            book->addRelatedObject(relationshipIndex(book, "chapters"), context.insertNewObject("Chapter"));
        ASSERT_TRUE(context.saveAs(path).ok());
    }
    QString title(const QString &path, Mode mode)
    {
        auto opened = ManagedObjectContext::open(storeTestModel(), path, mode);
        EXPECT_TRUE(opened.ok()) << qPrintable(opened.ok() ? QString() : opened.error().description);
        return opened.ok() ? opened.value()->fetchObjects("Book").first()->valueForKey("title").toString() : QString();
    }

protected:
    // Every file of the folder with its bytes.
    QMap<QString, QByteArray> folder() const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files.insert(name, storefiles::bytes(dir.filePath(name)));
        return files;
    }

    QTemporaryDir dir;
    const QString document = dir.filePath("doc.folvio");
};

struct JournalCase
{
    const char *name;
    // Leaves a journal or WAL beside `doc` (a saved document).
    std::function<void(JournalRecoveryTest &test, const QString &doc)> leave;
    const char *recoveredTitle; // nullptr: no valid document comes of it
};

const JournalCase journalCases[] = {
    {"hotJournalOfACrash",
     [](JournalRecoveryTest &, const QString &doc) {
         const QString source = doc + ".source";
         ASSERT_TRUE(QFile::copy(doc, source));
         storefiles::crashMidTransaction(source, "UPDATE Book SET title='half saved'; DELETE FROM Chapter", doc);
         QFile::remove(source);
     },
     "saved"},
    // Our documents keep a rollback journal: a WAL beside one is another
    // file's, however valid it is.
    {"walOfACopy",
     [](JournalRecoveryTest &, const QString &doc) {
         storefiles::walBeside(doc, "UPDATE Book SET title='from the log'");
     },
     nullptr},
    {"journalOfAnotherDocument",
     [](JournalRecoveryTest &test, const QString &doc) {
         const QString other = doc + ".other";
         test.save(other, "another document with a longer title", 2);
         storefiles::crashMidTransaction(other, "DROP TABLE Review; UPDATE Book SET title='x'", other + ".crashed");
         ASSERT_TRUE(QFile::rename(other + ".crashed-journal", doc + "-journal"));
         for (const QString &f : {other, other + ".crashed"})
             QFile::remove(f);
     },
     nullptr},
    {"garbageJournal",
     [](JournalRecoveryTest &, const QString &doc) {
         QByteArray noise(4096, '\0');
         QRandomGenerator generator(7);
         for (char &c : noise)
             c = char(generator.bounded(1, 256));
         storefiles::writeBytes(doc + "-journal", noise);
     },
     nullptr},
    {"zeroedWal", [](JournalRecoveryTest &, const QString &doc) { storefiles::writeBytes(doc + "-wal", QByteArray(8192, '\0')); },
     nullptr},
};

} // namespace

// A journal or WAL beside a document is applied to a copy, never to the
// document, until the result is a verified document of ours. Writers then put
// the result in place of the document and remove the journal; read-only
// opens (the thumbnailer's) read the recovered copy and touch nothing.
// What yields no valid document is refused with both files left as they are.
TEST_F(JournalRecoveryTest, JournalsAreAppliedToACopyFirst)
{
    for (const JournalCase &c : journalCases) {
        for (const Mode mode : {Mode::ReadOnly, Mode::ReadWrite}) {
            SCOPED_TRACE(std::string(c.name) + (mode == Mode::ReadOnly ? " read-only" : " read-write"));
            const QString doc = dir.filePath(QString::fromLatin1(c.name) + ".folvio");
            ASSERT_TRUE(QFile::copy(document, doc));
            c.leave(*this, doc);
            const QMap<QString, QByteArray> before = folder();

            auto opened = ManagedObjectContext::open(storeTestModel(), doc, mode);
            if (!c.recoveredTitle) {
                ASSERT_FALSE(opened.ok());
                EXPECT_EQ(opened.error().code, int(StoreErrorCode::Journal)) << qPrintable(opened.error().description);
                EXPECT_TRUE(opened.error().description.contains(doc));
                EXPECT_EQ(folder(), before);
            } else {
                ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().description);
                EXPECT_EQ(opened.value()->fetchObjects("Book").first()->valueForKey("title").toString(),
                          c.recoveredTitle);
                EXPECT_EQ(opened.value()->filePath(), doc);
                opened.value().reset();
                if (mode == Mode::ReadOnly) {
                    EXPECT_EQ(folder(), before);
                } else {
                    EXPECT_EQ(title(doc, Mode::ReadOnly), c.recoveredTitle);
                    QStringList expected = before.keys();
                    expected.removeIf([](const QString &name) { return name.contains('-'); });
                    EXPECT_EQ(folder().keys(), expected);
                    EXPECT_EQ(storefiles::query(doc, "PRAGMA journal_mode"), "delete");
                }
            }
            for (const QString &name : folder().keys()) {
                if (name.startsWith(QFileInfo(doc).fileName()))
                    QFile::remove(dir.filePath(name));
            }
        }
    }
}

// Journals SQLite itself would pass over (empty, or with a cleared header)
// are leftovers: a writer removes them, a reader leaves them.
TEST_F(JournalRecoveryTest, ColdJournalsAreRemovedByWriters)
{
    const QByteArray saved = storefiles::bytes(document);
    for (const QByteArray &journal : {QByteArray(), QByteArray(1024, '\0')}) {
        SCOPED_TRACE(journal.size());
        storefiles::writeBytes(document + "-journal", journal);
        EXPECT_EQ(title(document, Mode::ReadOnly), "saved");
        EXPECT_TRUE(QFile::exists(document + "-journal"));
        EXPECT_EQ(title(document, Mode::ReadWrite), "saved");
        EXPECT_FALSE(QFile::exists(document + "-journal"));
    }
    EXPECT_EQ(folder().keys(), QStringList{"doc.folvio"});
    EXPECT_EQ(storefiles::bytes(document), saved);
}
