/*
 * Checks that documents survive the way to a SQLite file and back: saving, Save As, copies, failed
 * saves, read-only use, migration and the layout of the tables. Most tests build a graph with
 * fillLibrary(), save it, open the file in a second context and compare text dumps of both; others
 * compare the raw bytes to show that nothing was written. The fixture's context keeps its file
 * open for writing, so a test that needs another writer first moves that context away with Save
 * As. Failures are provoked by a test hook or a file size limit.
 */
#include "StoreFiles.h"
#include "StoreTestModel.h"

#include "platform/store/SqliteStore.h"
#include "platform/store/StoreError.h"
#include "platform/store/ToManyProxy.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <limits>

#include <sys/resource.h>

using namespace store;

namespace {

// Adds a temporary folder to the library fixture. The folder starts empty for each test, so a
// listing of it shows whatever a save leaves behind, such as journals or temporary files.
class DocumentFileTest : public LibraryTest
{
protected:
    // Gives a path inside the test's own folder.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Read-only unless asked: the test's own context may have the file open for writing.
    std::unique_ptr<ManagedObjectContext> reopen(const QString &file,
                                                 ManagedObjectContext::OpenMode mode = ManagedObjectContext::OpenMode::ReadOnly,
                                                 int version = 1)
    {
        // A failed open is recorded, but the test goes on with a null pointer, so callers that
        // keep the context assert it before use. The version picks the model, which may be newer
        // than the file.
        auto opened = ManagedObjectContext::open(storeTestModel(version), file, mode);
        EXPECT_TRUE(opened.ok()) << qPrintable(opened.ok() ? QString() : opened.error().toString());
        return opened.ok() ? std::move(opened).value() : nullptr;
    }

    // Every attribute type, inherited attributes, shuffled ordered members,
    // every kind of link.
    void fillLibrary()
    {
        // Letters beyond ASCII and quotation marks check the text encoding.
        Book *b = book("Ωmega «quoted»");
        // 0.1 has no exact binary form and is kept in single precision, so a dump shows
        // 0.100000001.
        ASSERT_TRUE(b->setValueForKey("price", 0.1).ok());
        // The lowest 16-bit number, -32768, checks the end of the range.
        ASSERT_TRUE(b->setValueForKey("small", std::numeric_limits<qint16>::min()).ok());
        ASSERT_TRUE(b->setValueForKey("available", false).ok());
        // 1000 days and 123 ms before 1970: the time is negative and not a whole second, and both
        // must survive.
        ASSERT_TRUE(b->setValueForKey("published", QDateTime::fromMSecsSinceEpoch(-86400000123, Qt::UTC)).ok());
        // The length is given because the first byte is zero, which would otherwise end the data
        // at once. The escape \xd8 ends at the space, so the eight bytes are 00 ff d8 20 6a 70 65
        // 67.
        ASSERT_TRUE(b->setValueForKey("cover", QByteArray("\x00\xff\xd8 jpeg", 8)).ok());
        ASSERT_TRUE(b->setValueForKey("tint", QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f)).ok());
        Book *comic = static_cast<Book *>(insert("Comic", "roll"));
        // Infinity has to come back as infinity; the dump shows it as "inf".
        ASSERT_TRUE(comic->setValueForKey("price", qInf()).ok());
        ASSERT_TRUE(comic->setValueForKey("pages", -3).ok());
        ASSERT_TRUE(comic->setValueForKey("artist", "").ok());
        ASSERT_TRUE(comic->setValueForKey("genre", "wrap").ok());
        ASSERT_TRUE(comic->setValueForKey("cover", QByteArray("")).ok());
        ASSERT_TRUE(insert("Leaflet", "leaflet")->setValueForKey("folds", 3).ok());
        ToManyProxy<ManagedObject> chapters(b, relationshipIndex(b, "chapters"));
        // Each chapter goes into the middle, at size / 2, which gives c1,c3,c4,c2,c0; the move
        // then makes it c0,c1,c3,c4,c2. The order thus differs from the order of creation, and a
        // file that lost the positions would show it.
        for (const char *t : {"c0", "c1", "c2", "c3", "c4"})
            chapters.insert(chapters.size() / 2, insert("Chapter", t));
        chapters.move(4, 0);
        for (const char *t : {"t0", "t1"})
            comic->addRelatedObject(relationshipIndex(comic, "tags"), insert("Tag", t));
        b->setRelatedObject(relationshipIndex(b, "summary"), insert("Summary", "s"));
        comic->setRelatedObject(relationshipIndex(comic, "note"), insert("Note", "n"));
        ManagedObject *shelf = insert("Shelf");
        // Both books share one shelf, so its list has two members after loading.
        b->setRelatedObject(relationshipIndex(b, "shelf"), shelf);
        comic->setRelatedObject(relationshipIndex(comic, "shelf"), shelf);
        // Inserted and deleted before the first save, this book must leave no trace in the file.
        context.deleteObject(insert("Book", "gone before saving"));
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DocumentFileTest, SaveAndReopenGiveTheSameGraph)
{
    fillLibrary();
    const QString file = path("library.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(context.filePath(), file);
    // The dump is taken after the save, from the context in memory, and serves as the reference
    // for what the file gives back.
    const QString saved = storefiles::dump(context);
    EXPECT_TRUE(saved.contains("price=f:0.100000001")); // single precision, as stored
    EXPECT_TRUE(saved.contains("price=f:inf"));
    EXPECT_TRUE(saved.contains("cover=b:00ffd8206a706567"));

    auto reopened = reopen(file);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(storefiles::dump(*reopened), saved);
    EXPECT_EQ(reopened->storeUuid(), context.storeUuid());
    EXPECT_FALSE(reopened->hasChanges());
    auto *loaded = static_cast<Book *>(reopened->fetchObjects("Book").first());
    // An object that comes from a file counts as fetched once and not as inserted.
    EXPECT_EQ(loaded->fetches, 1);
    EXPECT_EQ(loaded->inserts, 0);
    // The same context must return the very same object for its URI, not a second one with equal
    // values.
    EXPECT_EQ(reopened->objectWithURI(loaded->uriRepresentation()), loaded);
    // New objects continue the key sequence.
    EXPECT_GT(reopened->insertNewObject("Comic")->objectID().pk, context.fetchObjects("Book").last()->objectID().pk);

    EXPECT_EQ(storefiles::query(file, "PRAGMA journal_mode"), "delete");
    EXPECT_EQ(storefiles::query(file, "PRAGMA user_version"), "1");
    EXPECT_EQ(storefiles::query(file, "PRAGMA application_id").toLongLong(), 0x4C494252);
    // Hidden files are listed too, so a leftover temporary file starting with a dot would show up
    // here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"library.folvio"}));
}

TEST_F(DocumentFileTest, SavesWriteWhatChanged)
{
    fillLibrary();
    const QString file = path("library.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    const QByteArray first = storefiles::bytes(file);
    ASSERT_TRUE(context.save().ok()); // nothing changed: nothing written
    // Comparing bytes also catches a rewrite that would have left the same content.
    EXPECT_EQ(storefiles::bytes(file), first);
    ASSERT_TRUE(context.saveAs(path("elsewhere.folvio")).ok()); // lets go of the file

    auto doc = reopen(file, ManagedObjectContext::OpenMode::ReadWrite);
    ASSERT_TRUE(doc);
    ManagedObject *b = doc->fetchObjects("Book").first();
    ToManyProxy<ManagedObject> chapters(b, relationshipIndex(b, "chapters"));
    // c0,c1,c3,c4,c2 becomes c1,c3,c4,c0,c2, and removing position 1 takes out c3, leaving
    // c1,c4,c0,c2. One save must store both steps.
    chapters.move(0, 3);
    chapters.removeAt(1);
    ASSERT_TRUE(b->setValueForKey("title", "renamed").ok());
    doc->deleteObject(doc->fetchObjects("Comic").first());
    ManagedObject *added = doc->insertNewObject("Novel");
    ASSERT_TRUE(added->setValueForKey("genre", "new").ok());
    // A summary belongs to one book, so b loses it: this single call changes the stored links of
    // two books.
    added->setRelatedObject(relationshipIndex(added, "summary"), related(b, "summary")); // moves the summary
    ASSERT_TRUE(doc->hasChanges());
    ASSERT_TRUE(doc->save().ok());
    // Taken from memory before the context goes, so the file is compared with what the user last
    // saw.
    const QString expected = storefiles::dump(*doc);
    doc.reset();
    auto again = reopen(file);
    ASSERT_TRUE(again);
    EXPECT_EQ(storefiles::dump(*again), expected);
}

TEST_F(DocumentFileTest, LazyValuesStayInTheFileAndSurviveSaves)
{
    Book *b = book("b");
    const QByteArray cover(300000, 'x');
    ASSERT_TRUE(b->setValueForKey("cover", cover).ok());
    const QString file = path("lazy.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    EXPECT_EQ(b->valueForKey("cover").toByteArray(), cover); // read back from the file
    ASSERT_TRUE(context.saveAs(path("elsewhere.folvio")).ok()); // lets go of the file

    auto doc = reopen(file, ManagedObjectContext::OpenMode::ReadWrite);
    ASSERT_TRUE(doc);
    ManagedObject *loaded = doc->fetchObjects("Book").first();
    // Only the title changes, so this save and the Save As below must carry the cover over without
    // anyone having asked for it.
    ASSERT_TRUE(loaded->setValueForKey("title", "changed").ok());
    ASSERT_TRUE(doc->save().ok());
    ASSERT_TRUE(doc->saveAs(path("copy.folvio")).ok());
    // The temporary context lives until the end of the full expression, so the book is still valid
    // while its cover is read.
    EXPECT_EQ(reopen(path("copy.folvio"))->fetchObjects("Book").first()->valueForKey("cover").toByteArray(), cover);
    EXPECT_EQ(reopen(file)->fetchObjects("Book").first()->valueForKey("cover").toByteArray(), cover);

    // A deleted object keeps its lazy value for undo, even once its row is gone.
    platform::UndoManager undoManager;
    // Groups are opened and closed by hand, so the delete forms one undo step without an event
    // loop.
    undoManager.setGroupsByEvent(false);
    doc->setUndoManager(&undoManager);
    undoManager.beginUndoGrouping();
    doc->deleteObject(loaded);
    undoManager.endUndoGrouping();
    // This save takes the book's row out of the file, and with it the stored cover; undo can bring
    // the cover back only if it was kept elsewhere.
    ASSERT_TRUE(doc->save().ok());
    undoManager.undo();
    ASSERT_TRUE(doc->save().ok());
    EXPECT_EQ(reopen(path("copy.folvio"))->fetchObjects("Book").size(), 1);
    EXPECT_EQ(loaded->valueForKey("cover").toByteArray(), cover);
    // The document moved to copy.folvio with the Save As above, so this reads the row written
    // again after the undo.
    EXPECT_EQ(reopen(doc->filePath())->fetchObjects("Book").first()->valueForKey("cover").toByteArray(), cover);
}

TEST_F(DocumentFileTest, SaveAsReplacesTheTargetAndLeavesTheOriginal)
{
    fillLibrary();
    const QString original = path("original.folvio");
    const QString target = path("target.folvio");
    // The target already holds something that is not a document; Save As replaces it without
    // needing to read it.
    storefiles::writeBytes(target, "an older file at the target");
    ASSERT_TRUE(context.saveAs(original).ok());
    const QUuid firstUuid = context.storeUuid();
    const QByteArray originalBytes = storefiles::bytes(original);

    ASSERT_TRUE(context.fetchObjects("Book").first()->setValueForKey("title", "only in the copy").ok());
    ASSERT_TRUE(context.saveAs(target).ok());
    // Save As makes a separate store with its own UUID, so the two files can be told apart.
    EXPECT_NE(context.storeUuid(), firstUuid);
    EXPECT_EQ(context.filePath(), target);
    // The changed title was never saved to the original, so its bytes must be the same as before.
    EXPECT_EQ(storefiles::bytes(original), originalBytes);
    EXPECT_EQ(storefiles::dump(*reopen(target)), storefiles::dump(context));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"original.folvio", "target.folvio"}));
    // A new file gets the usual permissions, a replaced one keeps its own.
    EXPECT_TRUE(QFileInfo(original).permissions().testFlag(QFileDevice::ReadOther));
    // Mode 0640: the group may read, others may not. A new file at this place would let others
    // read as well, so the check below tells keeping from creating.
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    ASSERT_TRUE(context.saveAs(target).ok());
    EXPECT_EQ(QFileInfo(target).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::ReadGroup);
    // URIs follow the new store.
    ManagedObject *b = context.fetchObjects("Book").first();
    // The URI is made after the move to the new store and has to resolve there.
    EXPECT_EQ(context.objectWithURI(b->uriRepresentation()), b);
}

// A copy of the document for a duplicate: the whole graph with what is not
// saved yet, while the context and its own file stay as they were.
TEST_F(DocumentFileTest, CopiesHoldTheUnsavedChangesAndLeaveTheContextOnItsFile)
{
    fillLibrary();
    const QString file = path("library.folvio");
    const QString copy = path("copy.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    const QUuid uuid = context.storeUuid();
    const QByteArray saved = storefiles::bytes(file);
    ASSERT_TRUE(context.fetchObjects("Book").first()->setValueForKey("title", "not saved yet").ok());
    // One changed value and one deletion are pending, so the copy must include both kinds of
    // unsaved change.
    context.deleteObject(context.fetchObjects("Comic").first());

    ASSERT_TRUE(context.writeCopy(copy).ok());
    auto reopened = reopen(copy);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(storefiles::dump(*reopened), storefiles::dump(context));
    // Like Save As, the copy gets its own UUID; unlike Save As, the context keeps its UUID, path
    // and unsaved changes.
    EXPECT_NE(reopened->storeUuid(), uuid);
    EXPECT_EQ(context.storeUuid(), uuid);
    EXPECT_EQ(context.filePath(), file);
    EXPECT_TRUE(context.hasChanges());
    EXPECT_EQ(storefiles::bytes(file), saved);
    // The copy is nobody's: it opens for writing at once.
    reopened.reset();
    EXPECT_TRUE(reopen(copy, ManagedObjectContext::OpenMode::ReadWrite));
    // The changes still go into the context's own file.
    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(storefiles::dump(*reopen(file)), storefiles::dump(context));

    // A document that never had a file is copied whole too.
    ManagedObjectContext untitled(storeTestModel(1));
    ASSERT_TRUE(untitled.insertNewObject("Book")->setValueForKey("title", "new").ok());
    ASSERT_TRUE(untitled.writeCopy(path("untitled-copy.folvio")).ok());
    EXPECT_EQ(storefiles::dump(*reopen(path("untitled-copy.folvio"))), storefiles::dump(untitled));
    EXPECT_TRUE(untitled.filePath().isEmpty());

    // Its own file is never the copy's.
    const QByteArray current = storefiles::bytes(file);
    // The second spelling names the same file through "/./", so comparing path strings would not
    // be enough to refuse it.
    for (const QString &own : {file, dir.path() + "/./library.folvio"}) {
        const platform::Result<void> refused = context.writeCopy(own);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().code, int(StoreErrorCode::FileSystem));
    }
    // Refusing is not enough: the file must also be untouched by the attempt.
    EXPECT_EQ(storefiles::bytes(file), current);
}

TEST_F(DocumentFileTest, InterruptedSavesLeaveThePreviousContent)
{
    fillLibrary();
    const QString file = path("library.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    const QString before = storefiles::dump(context);
    const QByteArray bytesBefore = storefiles::bytes(file);

    for (ManagedObject *o : context.fetchObjects("Chapter"))
        ASSERT_TRUE(o->setValueForKey("title", "changed").ok());
    context.deleteObject(context.fetchObjects("Shelf").first());
    // The setting stays in force until it is set back to -1, so the Save As further down fails as
    // well.
    context.setSaveFailureForTesting(2);
    platform::Result<void> saved = context.save();
    ASSERT_FALSE(saved.ok());
    EXPECT_TRUE(saved.error().description.contains("simulated failure"));
    // A save that fails midway must be rolled back completely, so the file is compared byte for
    // byte, and no journal may remain beside it.
    EXPECT_EQ(storefiles::bytes(file), bytesBefore);
    EXPECT_FALSE(QFile::exists(file + "-journal"));
    EXPECT_EQ(storefiles::dump(*reopen(file, ManagedObjectContext::OpenMode::ReadOnly)), before);
    // The changes still count as unsaved, which lets the save at the end of the test write them.
    EXPECT_TRUE(context.hasChanges());

    // Save As fails the same way and leaves the target and no temporary file.
    const QString target = path("target.folvio");
    storefiles::writeBytes(target, "keep me");
    EXPECT_FALSE(context.saveAs(target).ok());
    EXPECT_EQ(storefiles::bytes(target), QByteArray("keep me"));
    // A failed Save As must not move the context to the target; otherwise the next save would go
    // to the wrong file.
    EXPECT_EQ(context.filePath(), file);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"library.folvio", "target.folvio"}));

    context.setSaveFailureForTesting(-1);
    // With the failure switched off, the same pending changes go through, so the failed attempts
    // did no harm to the context.
    ASSERT_TRUE(context.save().ok());
    EXPECT_EQ(storefiles::dump(*reopen(file)), storefiles::dump(context));
}

TEST_F(DocumentFileTest, ReadOnlyDocumentsAreNeverWritten)
{
    fillLibrary();
    const QString file = path("library.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    const QByteArray bytes = storefiles::bytes(file);
    auto doc = reopen(file, ManagedObjectContext::OpenMode::ReadOnly);
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->isReadOnly());
    // Changing a read-only document in memory is allowed; it is the saving that gets refused.
    ASSERT_TRUE(doc->fetchObjects("Book").first()->setValueForKey("title", "x").ok());
    EXPECT_EQ(doc->save().error().code, int(StoreErrorCode::ReadOnly));
    // Save As is refused too, even to a path that is still free.
    EXPECT_EQ(doc->saveAs(path("other.folvio")).error().code, int(StoreErrorCode::ReadOnly));
    EXPECT_EQ(storefiles::bytes(file), bytes);
    ManagedObjectContext unsaved(storeTestModel());
    // A context without a file gets an error code of its own, since there is no path that save()
    // could write to.
    EXPECT_EQ(unsaved.save().error().code, int(StoreErrorCode::NoFile));
}

TEST_F(DocumentFileTest, OlderVersionsMigrateWhenOpenedForWriting)
{
    fillLibrary();
    const QString file = path("v1.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    ASSERT_TRUE(context.saveAs(path("elsewhere.folvio")).ok()); // lets go of the file
    // Bytes of the version 1 file, for showing that opening it read-only with the newer model
    // leaves it alone.
    const QByteArray v1Bytes = storefiles::bytes(file);

    // Read-only: loads what the file has, migrates nothing.
    auto readOnly = reopen(file, ManagedObjectContext::OpenMode::ReadOnly, 2);
    ASSERT_TRUE(readOnly);
    // The two are the plain book and the comic: subentities are fetched too, while the leaflet and
    // the book deleted before saving do not count.
    EXPECT_EQ(readOnly->fetchObjects("Book").size(), 2);
    // The old file has no such value, so it reads as invalid instead of making the load fail.
    EXPECT_FALSE(readOnly->fetchObjects("Book").first()->valueForKey("isbn").isValid());
    readOnly.reset();
    EXPECT_EQ(storefiles::bytes(file), v1Bytes);

    auto migrated = reopen(file, ManagedObjectContext::OpenMode::ReadWrite, 2);
    ASSERT_TRUE(migrated);
    // Opening for writing has already migrated the file; no save was needed for that.
    EXPECT_EQ(storefiles::query(file, "PRAGMA user_version"), "2");
    ManagedObject *b = migrated->fetchObjects("Book").first();
    EXPECT_EQ(b->valueForKey("cover").toByteArray().size(), 8);
    ASSERT_TRUE(b->setValueForKey("isbn", "978").ok());
    // Values and links of the newer model are used right after migration, so the migrated tables
    // must be able to store them.
    ManagedObject *review = migrated->insertNewObject("Review");
    b->addRelatedObject(relationshipIndex(b, "reviews"), review);
    ASSERT_TRUE(migrated->save().ok());
    const QString expected = storefiles::dump(*migrated);
    migrated.reset();
    EXPECT_EQ(storefiles::dump(*reopen(file, ManagedObjectContext::OpenMode::ReadWrite, 2)), expected);

    // This version of the program cannot read what a newer one wrote.
    const QByteArray v2Bytes = storefiles::bytes(file);
    // Opened directly because reopen() would record the expected refusal as a test failure.
    auto newer = ManagedObjectContext::open(storeTestModel(1), file, ManagedObjectContext::OpenMode::ReadWrite);
    ASSERT_FALSE(newer.ok());
    EXPECT_EQ(newer.error().code, int(StoreErrorCode::NewerVersion));
    EXPECT_EQ(storefiles::bytes(file), v2Bytes);
}

// Writers sync every commit, the folder included, so that a journal deleted
// by a commit cannot come back after a power cut and undo the save.
TEST_F(DocumentFileTest, WritersSyncTheFolderAtEachCommit)
{
    book("b");
    const QString file = path("durable.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    ASSERT_TRUE(context.saveAs(path("elsewhere.folvio")).ok()); // lets go of the file
    for (const auto mode : {SqliteStore::Mode::ReadWrite, SqliteStore::Mode::ReadOnly}) {
        // SQLite keeps this setting per connection and not in the file, so it has to be asked of
        // the store itself; a separate query would only show its own default.
        auto store = SqliteStore::open(storeTestModel(), file, mode);
        ASSERT_TRUE(store.ok()) << qPrintable(store.error().description);
        const QString expected = mode == SqliteStore::Mode::ReadWrite ? "3" : "2"; // EXTRA; reading: the default FULL
        // If the setting cannot be read, the empty fallback matches neither number and the check
        // fails.
        EXPECT_EQ(store.value()->setting("synchronous").valueOr({}), expected);
    }
}

// A failed save names the file the user chose, never the hidden temporary
// file it was written to, and says what went wrong in plain words.
TEST_F(DocumentFileTest, SaveErrorsNameTheUsersFile)
{
    Book *b = book("b");
    // 2 << 20 is 2 MiB, far more than the 256 KiB limit below, so the save is bound to hit it.
    ASSERT_TRUE(b->setValueForKey("cover", QByteArray(2 << 20, 'x')).ok());
    const QString target = path("chosen.folvio");

    context.setSaveFailureForTesting(0);
    platform::Result<void> simulated = context.saveAs(target);
    ASSERT_FALSE(simulated.ok());
    EXPECT_TRUE(simulated.error().description.startsWith(target + " could not be saved"))
        << qPrintable(simulated.error().description);
    context.setSaveFailureForTesting(-1);

    // A file size limit stands in for a full disk: writes beyond it fail.
    struct rlimit previous = {};
    // The limit holds for the whole process, so it has to be put back before anything else writes
    // a large file.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    // By default SIGXFSZ ends the process. Once it is ignored, the write returns an error that the
    // store can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = previous;
    // Only the soft limit is lowered; without special rights a process could not raise the hard
    // limit again.
    small.rlim_cur = 256 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is checked only after limit and handler are restored, because a failing ASSERT
    // returns at once and would leave both in place.
    platform::Result<void> full = context.saveAs(target);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_FALSE(full.ok());
    const QString words = full.error().description;
    EXPECT_TRUE(words.startsWith(target + " could not be saved: the disk")) << qPrintable(words);
    EXPECT_FALSE(words.contains(".chosen.folvio.")) << qPrintable(words);
    // No document existed at the chosen path, so the folder must be empty again after both
    // failures.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(context.hasChanges());
}

// Lazy values (page previews) are the last columns of their rows, in new
// documents and, after a writer opened them, in documents that had them
// before other columns; the content stays as it was.
TEST_F(DocumentFileTest, LazyColumnsComeLast)
{
    // Lists the columns of Book in table order; the names come back as one text joined by commas.
    auto columns = [](const QString &file) {
        return storefiles::query(file, "SELECT group_concat(name) FROM pragma_table_info('Book')").split(',');
    };
    fillLibrary();
    const QString file = path("columns.folvio");
    ASSERT_TRUE(context.saveAs(file).ok());
    ASSERT_TRUE(context.saveAs(path("elsewhere.folvio")).ok()); // lets go of the file
    EXPECT_EQ(columns(file).last(), "cover");
    const QString saved = storefiles::dump(*reopen(file));

    // An older document: the cover before the title and the links.
    const QString names = columns(file).join(", ");
    // Takes the text after the first bracket of CREATE TABLE, drops the closing one and splits at
    // ", ". This works as long as no single definition contains ", " itself.
    QStringList definitions = storefiles::query(file, "SELECT sql FROM sqlite_schema WHERE name='Book'")
                                  .section('(', 1)
                                  .chopped(1)
                                  .split(", ");
    const auto cover = std::find_if(definitions.begin(), definitions.end(),
                                    [](const QString &d) { return d.startsWith("\"cover\""); });
    ASSERT_NE(cover, definitions.end());
    // Copied first, because erasing makes the iterator invalid.
    const QString coverDefinition = *cover;
    definitions.erase(cover);
    definitions.insert(2, coverDefinition);
    // Columns are named on both sides of the INSERT, so values follow their names; copying by
    // position would put them into the wrong columns of the reordered table.
    storefiles::exec(file, QStringLiteral("ALTER TABLE Book RENAME TO old; CREATE TABLE Book (%1); "
                                          "INSERT INTO Book (%2) SELECT %2 FROM old; DROP TABLE old")
                               .arg(definitions.join(", "), names));
    EXPECT_NE(columns(file).last(), "cover");
    // Reading must not depend on the column order: the rebuilt file gives the same dump before a
    // writer has touched it.
    EXPECT_EQ(storefiles::dump(*reopen(file)), saved);
    // The context is dropped at once and nothing is saved, so it is the opening itself that moves
    // the column.
    ASSERT_TRUE(reopen(file, ManagedObjectContext::OpenMode::ReadWrite));
    EXPECT_EQ(columns(file).last(), "cover");
    EXPECT_EQ(storefiles::dump(*reopen(file)), saved);
}
