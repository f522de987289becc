#pragma once

#include "DocumentLock.h"
#include "SqliteDatabase.h"
#include "StoreSchema.h"

#include "platform/Error.h"

#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace store {

class ManagedObject;
class ManagedObjectContext;

// Members of an ordered relationship whose positions changed, from `from` on.
struct OrderChange
{
    ManagedObject *owner;
    const RelationshipDescription *relationship;
    qsizetype from;
};

// A document file: an SQLite database with one table per root entity, a
// metadata table (schema version, store UUID), our application id and the
// schema version in its header, in rollback-journal mode (journal_mode=DELETE)
// with every commit synced, the folder included (synchronous=EXTRA). Lazy
// attributes (page previews) are the last columns of their rows, so that
// loading never reads them.
//
// open() checks a file before trusting it: the header, the exact set of
// tables and columns of its schema version (no extra tables, indexes,
// triggers or views), the metadata and SQLite's quick check; anything else
// is an error and the file is not written to. A journal or WAL beside the
// file is never applied to it before the result is verified (see
// JournalRecovery). Owned by its context.
class SqliteStore
{
public:
    enum class Mode {
        // One writer per document: the file is claimed (DocumentLock) while
        // the store is open, and each write first checks that the file at
        // the path is still the one it opened, unchanged by anyone else.
        ReadWrite,
        // For readers such as the thumbnailer: nothing is claimed, migrated
        // or written, neither the file nor anything beside it. Opening works
        // while a writer has the document open. A journal left by an
        // interrupted save is applied to a private copy, which the store then
        // reads; the copy goes with the store.
        ReadOnly,
    };

    ~SqliteStore();
    Q_DISABLE_COPY_MOVE(SqliteStore)

    // An existing document. ReadWrite: AlreadyOpen when another writer has
    // it; our own leftovers beside it (temporary files of interrupted saves,
    // empty journals) are removed; a file of an older schema version is
    // migrated (additive: new tables and columns; previews moved to the end
    // of their rows) in one transaction. Journal when a journal beside the
    // document does not yield a valid document; both are then left as they are.
    static platform::Result<std::unique_ptr<SqliteStore>> open(const Model &model, const QString &path, Mode mode);
    // The document at `path` for writing, whose file `lock` has claimed
    // already (the file a Save As has just put there).
    static platform::Result<std::unique_ptr<SqliteStore>> open(const Model &model, const QString &path,
                                                               std::unique_ptr<DocumentLock> lock);
    // An empty document of the current version in the empty file `file`,
    // which is to become the user's file `path`: errors name `path`.
    static platform::Result<std::unique_ptr<SqliteStore>> create(const Model &model, const QString &file,
                                                                 const QString &path, const QUuid &uuid);
    // A copy of this document in the empty file `file` (to become `path`),
    // with its own UUID.
    platform::Result<std::unique_ptr<SqliteStore>> copyTo(const QString &file, const QString &path,
                                                          const QUuid &uuid) const;

    // The user's file (errors name it), whatever file SQLite reads.
    const QString &path() const { return _path; }
    const QUuid &uuid() const { return _uuid; }
    // Which file the document is: the one claimed, or the one at path() when
    // it was opened read-only.
    const std::optional<FileIdentity> &identity() const { return _identity; }
    // A setting of the connection (PRAGMA `name`, one of our own constants),
    // for diagnostics and tests.
    platform::Result<QString> setting(const QString &name) const;

    // Makes an object of every row (lazy attributes stay in the file), links
    // them and hands them to `context`, then wakes them (awakeFromFetch).
    // Rows that do not fit the schema (unknown entities, values of the wrong
    // type) fail the whole load. Links to missing rows and second claims on
    // a one-to-one partner are dropped and described in `dropped`, one line
    // each; the objects that held them are handed over as changed, so that
    // the user's next save writes the repair.
    platform::Result<void> load(ManagedObjectContext &context, QStringList &dropped);
    // Writes the rows of `objects` (insert, update or delete, as their state
    // says) and the positions of `orders` in one transaction. With
    // failAfterRows >= 0 the transaction fails after that many rows (tests).
    // Changed, without writing, when the file is no longer the one opened or
    // someone else wrote to it; errors say in a user's words what failed.
    platform::Result<void> write(const std::vector<ManagedObject *> &objects, const std::vector<OrderChange> &orders,
                                 int failAfterRows);
    platform::Result<QVariant> readLazyAttribute(const ManagedObject &object, const AttributeDescription &attribute);

private:
    struct TableStatements;
    struct LoadedRows;
    using RowReader = std::function<platform::Result<void>(const SqliteStatement &row)>;

    enum class Check { Quick, Integrity };

    SqliteStore(const Model &model, SqliteDatabase db, const QString &path, Mode mode, int version,
                const QUuid &uuid);
    // The checks of open() on the file `file` (a document or a recovered
    // copy of it) whose errors name `path`.
    static platform::Result<std::unique_ptr<SqliteStore>> openVerified(const Model &model, const QString &file,
                                                                       const QString &path, Mode mode, Check check);
    static platform::Result<std::unique_ptr<SqliteStore>> finishCreation(const Model &model, SqliteDatabase db,
                                                                         const QString &path, const QUuid &uuid,
                                                                         bool withTables);
    // A failed write, in words for the user, naming path().
    platform::Error saveFailure(const platform::Error &error) const;
    platform::Result<void> setUpConnection();
    // Runs `sql` and hands each row to `onRow` until it answers an error,
    // which is answered as it is; SQLite's own errors mean a damaged file.
    platform::Result<void> readRows(const QString &sql, const RowReader &onRow) const;
    platform::Result<void> checkSchema() const;
    platform::Result<void> checkTable(const QString &name, const QHash<QString, QString> &expected) const;
    platform::Result<void> readMetadata();
    platform::Result<void> quickCheck(Check check) const;
    platform::Result<void> migrate();
    // Tables whose lazy columns are not last are rebuilt with them last.
    platform::Result<void> moveLazyColumnsLast();
    platform::Result<void> setMetadata(const QString &key, const QString &value);
    // Loading in three steps: objects of the rows, their links, the order of
    // ordered to-many sides.
    platform::Result<void> readTable(const StoreTable &table, LoadedRows &rows);
    platform::Result<void> readObject(const SqliteStatement &row, const StoreTable &table,
                                      const std::vector<const StoreColumn *> &columns, LoadedRows &rows);
    void linkObjects(LoadedRows &rows, QStringList &dropped) const;
    static void orderMembers(LoadedRows &rows);
    // A cached statement of a kind (see SqliteStore.cpp) for one table, and
    // for the attribute or relationship `member` where the kind needs one.
    platform::Result<SqliteStatement *> statement(const StoreTable &table, int kind, const void *member);
    platform::Result<void> writeRow(ManagedObject &object);
    platform::Result<void> writeOrder(const OrderChange &change);
    void bindRow(SqliteStatement &statement, const StoreTable &table, const ManagedObject &object,
                 bool withLazy) const;

    const Model &_model;
    StoreSchema _schema;
    // Both outlive the connection: closing the claim's descriptor must not
    // drop SQLite's locks, and the private copy is the connection's file.
    std::unique_ptr<DocumentLock> _lock;
    std::unique_ptr<QTemporaryDir> _privateCopy;
    std::optional<FileIdentity> _identity;
    SqliteDatabase _db;
    QString _path;
    Mode _mode;
    int _version;
    QUuid _uuid;
    QHash<const StoreTable *, std::shared_ptr<TableStatements>> _statements;
};

} // namespace store
