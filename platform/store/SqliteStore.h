#pragma once

#include "SqliteDatabase.h"
#include "StoreSchema.h"

#include "platform/Error.h"

#include <QHash>
#include <QUuid>

#include <functional>
#include <memory>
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
// schema version in its header, in rollback-journal mode (journal_mode=DELETE).
//
// open() checks a file before trusting it: the header, the exact set of
// tables and columns of its schema version (no extra tables, indexes,
// triggers or views), the metadata and SQLite's quick check; anything else
// is an error and the file is not written to. Owned by its context.
class SqliteStore
{
public:
    enum class Mode { ReadWrite, ReadOnly };

    ~SqliteStore();
    Q_DISABLE_COPY_MOVE(SqliteStore)

    // An existing document. ReadWrite migrates a file of an older schema
    // version (additive: new tables and columns) in one transaction.
    static platform::Result<std::unique_ptr<SqliteStore>> open(const Model &model, const QString &path, Mode mode);
    // An empty document of the current version in the empty file at `path`.
    static platform::Result<std::unique_ptr<SqliteStore>> create(const Model &model, const QString &path,
                                                                 const QUuid &uuid);
    // A copy of this document in the empty file at `path`, with its own UUID.
    platform::Result<std::unique_ptr<SqliteStore>> copyTo(const QString &path, const QUuid &uuid) const;

    const QString &path() const { return _path; }
    const QUuid &uuid() const { return _uuid; }

    // Makes an object of every row (lazy attributes stay in the file), links
    // them and hands them to `context`, then wakes them (awakeFromFetch).
    // Rows that do not fit the schema (unknown entities, values of the wrong
    // type, links to missing rows) fail the whole load.
    platform::Result<void> load(ManagedObjectContext &context);
    // Writes the rows of `objects` (insert, update or delete, as their state
    // says) and the positions of `orders` in one transaction. With
    // failAfterRows >= 0 the transaction fails after that many rows (tests).
    platform::Result<void> write(const std::vector<ManagedObject *> &objects, const std::vector<OrderChange> &orders,
                                 int failAfterRows);
    platform::Result<QVariant> readLazyAttribute(const ManagedObject &object, const AttributeDescription &attribute);

private:
    struct TableStatements;
    struct LoadedRows;
    using RowReader = std::function<platform::Result<void>(const SqliteStatement &row)>;

    SqliteStore(const Model &model, SqliteDatabase db, const QString &path, Mode mode, int version,
                const QUuid &uuid);
    static platform::Result<std::unique_ptr<SqliteStore>> finishCreation(const Model &model, SqliteDatabase db,
                                                                         const QString &path, const QUuid &uuid,
                                                                         bool withTables);
    // Runs `sql` and hands each row to `onRow` until it answers an error,
    // which is answered as it is; SQLite's own errors mean a damaged file.
    platform::Result<void> readRows(const QString &sql, const RowReader &onRow) const;
    platform::Result<void> checkSchema() const;
    platform::Result<void> checkTable(const QString &name, const QHash<QString, QString> &expected) const;
    platform::Result<void> readMetadata();
    platform::Result<void> quickCheck() const;
    platform::Result<void> migrate();
    platform::Result<void> setMetadata(const QString &key, const QString &value);
    // Loading in three steps: objects of the rows, their links, the order of
    // ordered to-many sides.
    platform::Result<void> readTable(const StoreTable &table, LoadedRows &rows);
    platform::Result<void> readObject(const SqliteStatement &row, const StoreTable &table,
                                      const std::vector<const StoreColumn *> &columns, LoadedRows &rows);
    platform::Result<void> linkObjects(LoadedRows &rows) const;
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
    SqliteDatabase _db;
    QString _path;
    Mode _mode;
    int _version;
    QUuid _uuid;
    QHash<const StoreTable *, std::shared_ptr<TableStatements>> _statements;
};

} // namespace store
