/*
 * Builds good documents through the object context, spoils them on disk, either with raw bytes or
 * with SQL that bypasses the model, and opens them again. A file that cannot be used must give the
 * right error code in both open modes and stay unchanged byte for byte. Broken links between
 * objects are milder: the document opens without them, reports each one, and the next save makes
 * the repair permanent.
 */
#include "StoreFiles.h"
#include "StoreTestModel.h"

#include "platform/store/StoreError.h"

#include <QColor>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace store;

namespace {

// One way to ruin a document and the error it must lead to. The function is given the path of a
// fresh copy, which it may alter or replace; the name labels failures and also names that copy.
struct HostileCase
{
    const char *name;
    // Turns a good document into the hostile file.
    std::function<void(const QString &path)> spoil;
    StoreErrorCode expected;
};

// The text may hold several statements separated by semicolons, which some of the callers rely on.
void sql(const QString &path, const char *statement)
{
    storefiles::exec(path, QString::fromUtf8(statement));
}

} // namespace

// Files that are not ours, damaged or tampered with: a clear error, whether
// opened for writing or read-only, and the file is left exactly as it was.
TEST(HostileFiles, AreRefusedAndLeftUntouched)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.folvio");
    {
        // The good document needs rows in the tables that the cases below alter, as an UPDATE that
        // matches no row would leave the file intact and the open would succeed.
        ManagedObjectContext context(storeTestModel());
        ManagedObject *book = context.insertNewObject("Book");
        ManagedObject *chapter = context.insertNewObject("Chapter");
        book->addRelatedObject(relationshipIndex(book, "chapters"), chapter);
        book->setRelatedObject(relationshipIndex(book, "summary"), context.insertNewObject("Summary"));
        // This second summary belongs to no book. It provides the row with key 2 that the last
        // case changes.
        context.insertNewObject("Summary");
        ASSERT_TRUE(book->setValueForKey("tint", QColor(Qt::blue)).ok());
        ASSERT_TRUE(context.saveAs(good).ok());
    }
    // The cases run from the outside in: files that are no document at all, wrong marks in the
    // database header, foreign or missing parts of the schema, broken pages, wrong metadata, and
    // finally single values that the model does not allow. The expected code changes along the
    // way, from NotADocument to Damaged.
    const HostileCase cases[] = {
        {"randomBytes",
         [](const QString &p) {
             QByteArray noise(8192, '\0');
             // The fixed seed gives the same noise on every run, so a failure can be repeated.
             QRandomGenerator generator(42);
             for (char &c : noise)
                 c = char(generator.generate());
             storefiles::writeBytes(p, noise);
         },
         StoreErrorCode::NotADocument},
        {"emptyFile", [](const QString &p) { storefiles::writeBytes(p, {}); }, StoreErrorCode::NotADocument},
        {"text", [](const QString &p) { storefiles::writeBytes(p, "SQLite format 3 but not really"); },
         StoreErrorCode::NotADocument},
        {"otherApplication",
         [](const QString &p) {
             // The copy is removed first so that the SQL starts a new database holding nothing but
             // a foreign table. Added to the good copy instead, the table would be a case of
             // Damaged, like extraTable.
             QFile::remove(p);
             sql(p, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('hello')");
         },
         StoreErrorCode::NotADocument},
        {"otherApplicationId", [](const QString &p) { sql(p, "PRAGMA application_id=7"); },
         StoreErrorCode::NotADocument},
        {"walMode", [](const QString &p) { sql(p, "PRAGMA journal_mode=WAL"); }, StoreErrorCode::NotADocument},
        {"newerVersion", [](const QString &p) { sql(p, "PRAGMA user_version=99"); }, StoreErrorCode::NewerVersion},
        {"noVersion", [](const QString &p) { sql(p, "PRAGMA user_version=0"); }, StoreErrorCode::Damaged},
        {"trigger",
         [](const QString &p) {
             // If such a file were accepted, the next update of a book would silently delete every
             // chapter, so a trigger is refused before anything is written.
             sql(p, "CREATE TRIGGER evil AFTER UPDATE ON Book BEGIN DELETE FROM Chapter; END");
         },
         StoreErrorCode::Damaged},
        {"view", [](const QString &p) { sql(p, "CREATE VIEW v AS SELECT * FROM Book"); }, StoreErrorCode::Damaged},
        {"index", [](const QString &p) { sql(p, "CREATE INDEX i ON Chapter(book)"); }, StoreErrorCode::Damaged},
        {"extraTable", [](const QString &p) { sql(p, "CREATE TABLE extra (x)"); }, StoreErrorCode::Damaged},
        {"extraColumn", [](const QString &p) { sql(p, "ALTER TABLE Book ADD COLUMN extra TEXT"); },
         StoreErrorCode::Damaged},
        {"missingTable", [](const QString &p) { sql(p, "DROP TABLE Shelf"); }, StoreErrorCode::Damaged},
        {"truncated",
         [](const QString &p) {
             // The first half keeps the header that identifies the document, so the file is
             // reported as damaged and not as something foreign.
             const QByteArray b = storefiles::bytes(p);
             storefiles::writeBytes(p, b.left(b.size() / 2));
         },
         StoreErrorCode::Damaged},
        {"brokenPages",
         [](const QString &p) {
             QByteArray b = storefiles::bytes(p);
             // The first 4096 bytes, header included, stay intact so that the file is still
             // recognised as a document. From there every seventh byte is overwritten, at 4104,
             // 4111 and so on.
             for (qsizetype i = 4096 + 8; i < b.size(); i += 7)
                 b[i] = char(0xA5);
             storefiles::writeBytes(p, b);
         },
         StoreErrorCode::Damaged},
        {"brokenLastPage",
         [](const QString &p) {
             QByteArray b = storefiles::bytes(p);
             // Only the last 4096 bytes are touched. The damage can then go unnoticed by a check
             // that looks only at the start of the file, and it must be found when opening all the
             // same.
             for (qsizetype i = b.size() - 4096 + 1; i < b.size(); i += 3)
                 b[i] = char(0x5A);
             storefiles::writeBytes(p, b);
         },
         StoreErrorCode::Damaged},
        {"metadataVersion", [](const QString &p) { sql(p, "UPDATE folvio_metadata SET value='2' WHERE key='schemaVersion'"); },
         StoreErrorCode::Damaged},
        {"metadataUuid", [](const QString &p) { sql(p, "UPDATE folvio_metadata SET value='x' WHERE key='storeUUID'"); },
         StoreErrorCode::Damaged},
        {"metadataTwice", [](const QString &p) { sql(p, "INSERT INTO folvio_metadata VALUES ('storeUUID', 'y')"); },
         StoreErrorCode::Damaged},
        {"unknownEntity", [](const QString &p) { sql(p, "UPDATE Book SET _entity='Evil'"); },
         StoreErrorCode::Damaged},
        {"entityOfOtherTable", [](const QString &p) { sql(p, "UPDATE Book SET _entity='Chapter'"); },
         StoreErrorCode::Damaged},
        {"abstractEntity",
         [](const QString &p) { sql(p, "INSERT INTO Publication (_pk, _entity) VALUES (5, 'Publication')"); },
         StoreErrorCode::Damaged},
        {"textForNumber", [](const QString &p) { sql(p, "UPDATE Book SET pages='many'"); }, StoreErrorCode::Damaged},
        {"int16OutOfRange", [](const QString &p) { sql(p, "UPDATE Book SET small=70000"); },
         StoreErrorCode::Damaged},
        {"booleanOutOfRange", [](const QString &p) { sql(p, "UPDATE Book SET available=5"); },
         StoreErrorCode::Damaged},
        {"floatTooLarge", [](const QString &p) { sql(p, "UPDATE Book SET price=1e300"); }, StoreErrorCode::Damaged},
        {"badColour", [](const QString &p) { sql(p, "UPDATE Book SET tint=x'0102'"); }, StoreErrorCode::Damaged},
        {"keyTwiceInHierarchy", [](const QString &p) { sql(p, "UPDATE Summary SET _pk=-1 WHERE _pk=2"); },
         StoreErrorCode::Damaged},
    };
    for (const HostileCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name) + ".folvio");
        // Every case starts from its own copy, so no damage carries over from one case to the
        // next.
        ASSERT_TRUE(QFile::copy(good, file));
        c.spoil(file);
        // Taken after the spoiling and before the first open, so any difference found later was
        // made by opening the file.
        const QByteArray before = storefiles::bytes(file);
        // Both modes open the same file one after the other. If the first attempt repaired or
        // changed anything, the second would see it, and so would the comparison of bytes below.
        for (auto mode : {ManagedObjectContext::OpenMode::ReadWrite, ManagedObjectContext::OpenMode::ReadOnly}) {
            auto opened = ManagedObjectContext::open(storeTestModel(), file, mode);
            ASSERT_FALSE(opened.ok());
            EXPECT_EQ(opened.error().domain, StoreErrorDomain);
            EXPECT_EQ(opened.error().code, int(c.expected)) << qPrintable(opened.error().description);
            EXPECT_FALSE(opened.error().description.isEmpty());
        }
        EXPECT_EQ(storefiles::bytes(file), before);
        // A journal or write-ahead log left beside the file would also be a trace of the refused
        // open, even with the document itself unchanged.
        EXPECT_FALSE(QFile::exists(file + "-journal"));
        EXPECT_FALSE(QFile::exists(file + "-wal"));
    }
    auto missing = ManagedObjectContext::open(storeTestModel(), dir.filePath("missing.folvio"),
                                              ManagedObjectContext::OpenMode::ReadOnly);
    ASSERT_FALSE(missing.ok());
    // A file that does not exist is an error of the file system and not a judgement on its
    // content, so it gets a code of its own.
    EXPECT_EQ(missing.error().code, int(StoreErrorCode::FileSystem));

    // A FIFO under a document's name is refused at once instead of blocking
    // the opener until someone writes to it.
    const QString fifo = dir.filePath("fifo.folvio");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (auto mode : {ManagedObjectContext::OpenMode::ReadWrite, ManagedObjectContext::OpenMode::ReadOnly}) {
        auto opened = ManagedObjectContext::open(storeTestModel(), fifo, mode);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(opened.error().code, int(StoreErrorCode::NotADocument)) << qPrintable(opened.error().description);
    }
}

// Links to objects that are missing, and second claims on a one-to-one
// partner, no longer make a whole document unopenable: they are dropped and
// listed for the user, and only the user's next save writes the repair.
TEST(HostileFiles, DanglingLinksAreDroppedAndReported)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("links.folvio");
    {
        // Sound links come first: one book with three chapters and a summary, and a second book
        // with a summary of its own. The SQL below then breaks two of these links.
        ManagedObjectContext context(storeTestModel());
        ManagedObject *book = context.insertNewObject("Book");
        ManagedObject *other = context.insertNewObject("Book");
        for (int i = 0; i < 3; ++i)
            book->addRelatedObject(relationshipIndex(book, "chapters"), context.insertNewObject("Chapter"));
        book->setRelatedObject(relationshipIndex(book, "summary"), context.insertNewObject("Summary"));
        other->setRelatedObject(relationshipIndex(other, "summary"), context.insertNewObject("Summary"));
        ASSERT_TRUE(context.saveAs(file).ok());
    }
    // Chapter 2 points at a missing book; both summaries claim book 1.
    sql(file, "UPDATE Chapter SET book=999 WHERE _pk=2; UPDATE Summary SET book=1");
    // The bytes as they are after the damage, to show further down that loading alone does not
    // write the repair.
    const QByteArray damaged = storefiles::bytes(file);

    auto opened = ManagedObjectContext::open(storeTestModel(), file, ManagedObjectContext::OpenMode::ReadWrite);
    ASSERT_TRUE(opened.ok()) << qPrintable(opened.error().description);
    ManagedObjectContext &context = *opened.value();
    const QStringList dropped = context.droppedOnLoad();
    // Two links are lost: the one from chapter 2 to the missing book and the claim of summary 2.
    // Summary 1 pointed at book 1 already, so its claim stands and is not reported.
    ASSERT_EQ(dropped.size(), 2) << qPrintable(dropped.join('\n'));
    EXPECT_TRUE(dropped[0].contains("Chapter 2")) << qPrintable(dropped[0]);
    EXPECT_TRUE(dropped[1].contains("Summary 2")) << qPrintable(dropped[1]);
    ManagedObject *book = context.fetchObjects("Book").first();
    // Three chapters less the one whose link was dropped. That chapter still exists, but belongs
    // to no book.
    EXPECT_EQ(members(book, "chapters").size(), 2);
    // Of two claims on the same partner the first one wins, and the later summary is left without
    // a book.
    EXPECT_EQ(related(book, "summary"), context.fetchObjects("Summary").first());
    EXPECT_EQ(related(context.fetchObjects("Summary").last(), "book"), nullptr);
    // What was loaded already differs from the file, so the document counts as changed before any
    // edit. Without this the user would not be asked to save, and the same links would be dropped
    // again at each opening.
    EXPECT_TRUE(context.hasChanges());
    EXPECT_EQ(storefiles::bytes(file), damaged);

    ASSERT_TRUE(context.save().ok());
    // The dump is taken while the context is still alive, as the state that the reopened file must
    // match.
    const QString repaired = storefiles::dump(context);
    // This destroys the context before the file is opened again. The reference and the object
    // pointers taken above refer to it and must not be used from here on.
    opened.value().reset();
    auto again = ManagedObjectContext::open(storeTestModel(), file, ManagedObjectContext::OpenMode::ReadOnly);
    ASSERT_TRUE(again.ok());
    // Nothing is dropped the second time, so the save really wrote the repaired links and not just
    // the objects.
    EXPECT_TRUE(again.value()->droppedOnLoad().isEmpty());
    EXPECT_EQ(storefiles::dump(*again.value()), repaired);
}
