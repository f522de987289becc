/*
 * Keeps the object graph of a document in a SQLite file. Opening checks the header, recovers from
 * a leftover journal, then verifies schema, metadata and integrity; a writable store is also
 * locked and brought up to the model's version. load() gathers the rows of every table first, then
 * resolves links and positions, and only then hands the objects to their context. write() puts
 * rows and positions into one transaction through statements cached by table. Lazy attributes stay
 * in the file until readLazyAttribute() fetches them, and after its own changes the store updates
 * the lock, which otherwise reports a changed file.
 */
#include "SqliteStore.h"

#include "ColorArchive.h"
#include "JournalRecovery.h"
#include "ManagedObject.h"
#include "ManagedObjectContext.h"
#include "StoreError.h"
#include "Transaction.h"

#include "platform/RegularFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

#include <unistd.h>

namespace store {

namespace {

// The metadata table holds exactly these two keys; readMetadata() refuses a file with more or
// fewer.
const QString SchemaVersionKey = QStringLiteral("schemaVersion");
const QString StoreUuidKey = QStringLiteral("storeUUID");

platform::Error notADocument(const QString &path, const QString &reason)
{
    return storeError(StoreErrorCode::NotADocument, QStringLiteral("%1 is not a Folvio document (%2)").arg(path, reason));
}

// Also wraps SQLite's own errors while rows are read, see readRows().
platform::Error damaged(const QString &path, const QString &reason)
{
    return storeError(StoreErrorCode::Damaged, QStringLiteral("the document %1 is damaged: %2").arg(path, reason));
}

// What the 100-byte SQLite header of `file` says, checked before SQLite sees
// the file: ours (application id), rollback-journal mode, a schema version we
// know and, with `checkLength`, not shorter than the header claims. Answers
// the schema version. Errors name `path`, the user's file.
platform::Result<int> checkHeader(const Model &model, const QString &file, const QString &path, bool checkLength)
{
    // Never blocks: a FIFO or a device under a document's name is refused.
    const platform::RegularFile opened(file);
    if (opened.failure() == platform::RegularFile::Failure::NotRegularFile)
        return notADocument(path, QStringLiteral("not a regular file"));
    if (!opened.isOpen())
        return storeError(StoreErrorCode::FileSystem, QStringLiteral("cannot read %1: %2").arg(path, opened.reason()));
    uchar h[100] = {};
    const qint64 size = opened.size();
    // Sixteen bytes with the terminating zero, which is part of the signature.
    static const char magic[16] = "SQLite format 3";
    // A file shorter than 100 bytes, an empty one included, gives a short read and is refused
    // here.
    if (::pread(opened.fd(), h, sizeof h, 0) != qint64(sizeof h) || std::memcmp(h, magic, sizeof magic) != 0)
        return notADocument(path, QStringLiteral("not a database"));
    if (qFromBigEndian<quint32>(h + 68) != model.applicationId())
        return notADocument(path, QStringLiteral("a database of another application"));
    // These are the write and read format versions: 1 stands for a rollback journal, 2 for
    // write-ahead logging.
    if (h[18] != 1 || h[19] != 1)
        return notADocument(path, QStringLiteral("a journal mode Folvio does not write"));
    // Offset 60 is the user_version, which finishCreation() and migrate() set to the schema
    // version.
    const quint32 version = qFromBigEndian<quint32>(h + 60);
    if (version < 1)
        return damaged(path, QStringLiteral("no schema version"));
    if (version > quint32(model.version()))
        return storeError(StoreErrorCode::NewerVersion,
                          QStringLiteral("%1 was written by a newer version of Folvio (schema %2, this version reads up to %3)")
                              .arg(path)
                              .arg(version)
                              .arg(model.version()));
    // The field has 16 bits, too few for 65536, so the format stores that size as 1.
    quint32 pageSize = qFromBigEndian<quint16>(h + 16);
    if (pageSize == 1)
        pageSize = 65536;
    // A power of two shares no bit with its predecessor: 4096 & 4095 is 0, while 5000 & 4999 is
    // 4992.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0)
        return damaged(path, QStringLiteral("invalid page size"));
    // A crash in the middle of a save leaves a journal from which the
    // previous content comes back; the file may look short until then.
    if (checkLength) {
        const quint32 pages = qFromBigEndian<quint32>(h + 28);
        // The page count can be relied on only if the change counter at 24 equals the one recorded
        // with it at 92.
        const bool pagesValid = pages != 0 && qFromBigEndian<quint32>(h + 24) == qFromBigEndian<quint32>(h + 92);
        // With pages of 4096 bytes and a count of 10, a file of 36864 bytes is whole pages but
        // still too short, as 40960 are needed. A longer file passes.
        if (size % pageSize != 0 || (pagesValid && size < qint64(pages) * pageSize))
            return damaged(path, QStringLiteral("the file is truncated"));
    }
    return int(version);
}

// What went wrong in a user's words, from SQLite's (extended) result code.
QString reasonForUser(int sqliteCode, const QString &message)
{
    // The low byte is the primary code: the extended code 778 for a failed write becomes 10,
    // SQLITE_IOERR.
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL: return QStringLiteral("the disk is full");
    case SQLITE_IOERR: return QStringLiteral("the disk reported an error while it was written");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH: return QStringLiteral("Folvio may not write to that file or folder");
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return QStringLiteral("another program is using the file");
    default: return message;
    }
}

// SQLite may store a value of another type than the column declares, so the type of the value
// itself is checked. NULL becomes an invalid QVariant for every attribute type, which
// bindAttribute() writes back as NULL.
platform::Result<QVariant> readAttribute(const SqliteStatement &row, int column, const AttributeDescription &a)
{
    const int type = row.columnType(column);
    if (type == SQLITE_NULL)
        return QVariant();
    auto wrong = [&] {
        return storeError(StoreErrorCode::Damaged,
                          QStringLiteral("a value of the wrong type in column \"%1\"").arg(a.name));
    };
    switch (a.type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32: {
        if (type != SQLITE_INTEGER)
            return wrong();
        const qint64 v = row.columnInt64(column);
        const bool is16 = a.type == AttributeType::Integer16;
        const qint64 min = is16 ? std::numeric_limits<qint16>::min() : std::numeric_limits<qint32>::min();
        const qint64 max = is16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
        // Checked before narrowing: 40000 is fine for Integer32 but exceeds 32767, so as an
        // Integer16 it is refused instead of wrapping to a negative number.
        if (v < min || v > max)
            return wrong();
        return is16 ? QVariant::fromValue(qint16(v)) : QVariant::fromValue(qint32(v));
    }
    case AttributeType::Boolean: {
        if (type != SQLITE_INTEGER || (row.columnInt64(column) != 0 && row.columnInt64(column) != 1))
            return wrong();
        return QVariant(row.columnInt64(column) == 1);
    }
    case AttributeType::Float: {
        if (type != SQLITE_FLOAT && type != SQLITE_INTEGER)
            return wrong();
        const double d = row.columnDouble(column);
        // Infinity passes, but a finite number beyond the range of float, such as 1e39, is refused
        // because float cannot represent it.
        if (std::isnan(d) || (std::isfinite(d) && std::fabs(d) > double(std::numeric_limits<float>::max())))
            return wrong();
        return QVariant::fromValue(float(d));
    }
    case AttributeType::String:
        if (type != SQLITE_TEXT)
            return wrong();
        return QVariant(row.columnText(column));
    case AttributeType::Date: {
        if (type != SQLITE_INTEGER)
            return wrong();
        // Dates are whole milliseconds since 1970 in UTC: 86400000 is midnight at the start of 2
        // January 1970.
        const QDateTime date = QDateTime::fromMSecsSinceEpoch(row.columnInt64(column), Qt::UTC);
        if (!date.isValid())
            return wrong();
        return QVariant(date);
    }
    case AttributeType::BinaryData:
        if (type != SQLITE_BLOB)
            return wrong();
        return QVariant(row.columnBlob(column));
    case AttributeType::Transformable: {
        if (type != SQLITE_BLOB)
            return wrong();
        // The decoder answers nothing for bytes it cannot read as a color, and that counts as a
        // damaged value.
        const std::optional<QColor> color = ColorArchive::decode(row.columnBlob(column));
        if (!color)
            return wrong();
        return QVariant(*color);
    }
    }
    return wrong();
}

// The counterpart of readAttribute(): a change to how a type is stored has to be made in both, or
// saved documents no longer load. `index` is the 1-based parameter number.
void bindAttribute(SqliteStatement &statement, int index, const QVariant &value, const AttributeDescription &a)
{
    if (!value.isValid()) {
        statement.bindNull(index);
        return;
    }
    switch (a.type) {
    case AttributeType::Integer16:
    case AttributeType::Integer32: statement.bindInt64(index, value.toLongLong()); break;
    case AttributeType::Boolean: statement.bindInt64(index, value.toBool() ? 1 : 0); break;
    // Widening a float to double is exact, so reading it back gives the same float.
    case AttributeType::Float: statement.bindDouble(index, double(value.toFloat())); break;
    case AttributeType::String: statement.bindText(index, value.toString()); break;
    case AttributeType::Date: statement.bindInt64(index, value.toDateTime().toMSecsSinceEpoch()); break;
    case AttributeType::BinaryData: statement.bindBlob(index, value.toByteArray()); break;
    case AttributeType::Transformable: statement.bindBlob(index, ColorArchive::encode(value.value<QColor>())); break;
    }
}

// Insert, Update and Delete are cached with a null member. The lazy kinds go with an
// AttributeDescription, and UpdateOrder with the to-one RelationshipDescription whose position is
// written.
enum class StatementKind { Insert, Update, Delete, UpdateLazy, SelectLazy, UpdateOrder };

// The columns a row statement writes: attributes and links, with or without
// the lazy attributes (an update leaves those alone unless they changed).
std::vector<const StoreColumn *> rowColumns(const StoreTable &table, int version, bool withLazy)
{
    // The order of this list decides the parameter numbers. statement() builds SQL from it and
    // bindRow() binds by it, so both must call it with the same `withLazy`.
    std::vector<const StoreColumn *> columns;
    for (const StoreColumn *c : table.columnsAt(version)) {
        // Positions are written by writeOrder() instead; a newly inserted row has none until then.
        if (c->kind == StoreColumn::Kind::Order)
            continue;
        if (c->kind == StoreColumn::Kind::Attribute && c->attribute->lazy && !withLazy)
            continue;
        columns.push_back(c);
    }
    return columns;
}

} // namespace

// Prepared statements by kind (a StatementKind) and the member they are for.
struct SqliteStore::TableStatements
{
    // statement() hands out pointers into this map. Adding entries to a std::map does not move the
    // existing ones, so those pointers stay valid.
    std::map<std::pair<int, const void *>, SqliteStatement> statements;
};

// `version` is that of the file and may be below the model's. openVerified() passes a null uuid,
// which readMetadata() then fills in.
SqliteStore::SqliteStore(const Model &model, SqliteDatabase db, const QString &path, Mode mode, int version,
                         const QUuid &uuid)
    : _model(model), _schema(model), _db(std::move(db)), _path(path), _mode(mode), _version(version), _uuid(uuid)
{}

SqliteStore::~SqliteStore() = default;

// Reading leaves the user's file alone: if a journal is present, recovery happens in a private
// copy. Writing takes the lock first and recovers in place, then continues in the overload that
// takes the lock.
platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const Model &model, const QString &path, Mode mode)
{
    // Judges a recovered file with the full integrity check. It opens `copy` read-only, while its
    // errors name the user's path.
    const JournalRecovery::Verifier verify = [&](const QString &copy) -> platform::Result<void> {
        platform::Result<std::unique_ptr<SqliteStore>> checked = openVerified(model, copy, path, Mode::ReadOnly,
                                                                              Check::Integrity);
        if (!checked)
            return checked.error();
        return platform::ResultOk();
    };
    // With a journal present the header check leaves out the length, because the file may be short
    // until the journal has been played back.
    const bool journal = JournalRecovery::hasJournal(path);
    if (mode == Mode::ReadOnly) {
        // A file that is not ours is refused before anything is copied.
        if (platform::Result<int> version = checkHeader(model, path, path, !journal); !version)
            return version.error();
        std::unique_ptr<QTemporaryDir> copy;
        if (journal) {
            platform::Result<std::unique_ptr<QTemporaryDir>> recovered = JournalRecovery::recoverPrivately(path, verify);
            if (!recovered)
                return recovered.error();
            copy = std::move(recovered).value();
        }
        // The copy keeps the document's file name inside the temporary folder.
        const QString file = copy ? copy->filePath(QFileInfo(path).fileName()) : path;
        platform::Result<std::unique_ptr<SqliteStore>> store = openVerified(model, file, path, mode, Check::Quick);
        if (!store)
            return store.error();
        // The folder is deleted together with its QTemporaryDir, so the store has to own it for as
        // long as it reads the file in it.
        store.value()->_privateCopy = std::move(copy);
        // The identity is that of the user's file, even when the data come from the copy.
        store.value()->_identity = FileIdentity::ofPath(path);
        return store;
    }

    platform::Result<std::unique_ptr<DocumentLock>> lock = DocumentLock::acquire(path);
    if (!lock)
        return lock.error();
    DocumentLock::removeLeftoversBeside(path);
    if (journal) {
        // Makes sure the file is ours before recovery changes anything in its place.
        if (platform::Result<int> version = checkHeader(model, path, path, false); !version)
            return version.error();
        platform::Result<std::unique_ptr<DocumentLock>> recovered = JournalRecovery::recoverInPlace(path, verify);
        if (!recovered)
            return recovered.error();
        // Recovery may answer with a new lock, which then replaces the first one. A null answer
        // leaves the first one in use.
        if (recovered.value())
            lock = std::move(recovered).value();
    }
    return open(model, path, std::move(lock).value());
}

// Takes over a lock that is already held and does the work a writable store needs before use:
// verification, migration, column order.
platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const Model &model, const QString &path,
                                                                 std::unique_ptr<DocumentLock> lock)
{
    // Confirms that the path still leads to the locked file before SQLite opens it.
    if (platform::Result<void> r = lock->checkUnchanged(path); !r)
        return r.error();
    platform::Result<std::unique_ptr<SqliteStore>> opened = openVerified(model, path, path, Mode::ReadWrite,
                                                                         Check::Quick);
    if (!opened)
        return opened.error();
    std::unique_ptr<SqliteStore> store = std::move(opened).value();
    // Read before the next line moves the lock away.
    store->_identity = lock->identity();
    store->_lock = std::move(lock);
    // A read-only store skips this and keeps working at the file's own version, leaving out newer
    // tables and columns.
    if (store->_version < model.version()) {
        if (platform::Result<void> r = store->migrate(); !r)
            return r.error();
    }
    // Comes after the migration, because SQLite appends added columns at the end, behind lazy ones
    // that are already there.
    if (platform::Result<void> r = store->moveLazyColumnsLast(); !r)
        return r.error();
    // Migration and column order may just have rewritten the file. Without this note, the check in
    // write() would take that for someone else's change.
    store->_lock->noteOwnChange();
    return store;
}

// The steps build on each other: the header gives the version, checkSchema() compares the tables
// with that version, and readMetadata() can then count on its table being there. `file` is what
// gets opened; `path` is what errors name.
platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::openVerified(const Model &model, const QString &file,
                                                                         const QString &path, Mode mode, Check check)
{
    // This check includes the length, unlike the ones made while a journal is waiting.
    platform::Result<int> version = checkHeader(model, file, path, true);
    if (!version)
        return version.error();
    platform::Result<SqliteDatabase> db = SqliteDatabase::open(
        file, mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
    if (!db)
        return db.error();
    std::unique_ptr<SqliteStore> store(new SqliteStore(model, std::move(db).value(), path, mode, *version, {}));
    if (platform::Result<void> r = store->checkSchema(); !r)
        return r.error();
    if (platform::Result<void> r = store->readMetadata(); !r)
        return r.error();
    if (platform::Result<void> r = store->quickCheck(check); !r)
        return r.error();
    if (platform::Result<void> r = store->setUpConnection(); !r)
        return r.error();
    return store;
}

platform::Result<void> SqliteStore::setUpConnection()
{
    platform::Result<QString> journal = _db.queryText(QStringLiteral("PRAGMA journal_mode=DELETE"));
    if (!journal)
        return journal.error();
    if (*journal != QLatin1String("delete"))
        return storeError(StoreErrorCode::Sqlite, QStringLiteral("%1: journal mode %2").arg(_path, *journal));
    // FULL leaves the folder unsynced after the journal is deleted: after a
    // power cut the journal could come back and undo a save reported as done.
    if (_mode == Mode::ReadWrite)
        return _db.exec(QStringLiteral("PRAGMA synchronous=EXTRA"));
    return platform::ResultOk();
}

platform::Result<QString> SqliteStore::setting(const QString &name) const
{
    return _db.queryText(QStringLiteral("PRAGMA %1").arg(name));
}

// Writes to `file`, while the store remembers `path` for its messages and later checks; the two
// may differ.
platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::create(const Model &model, const QString &file,
                                                                   const QString &path, const QUuid &uuid)
{
    platform::Result<SqliteDatabase> db = SqliteDatabase::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return db.error();
    return finishCreation(model, std::move(db).value(), path, uuid, true);
}

// Copies the database page by page with SQLite's backup interface, so lazy values come along
// without being loaded. The copy then gets its own identifier.
platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::copyTo(const QString &file, const QString &path,
                                                                   const QUuid &uuid) const
{
    platform::Result<SqliteDatabase> db = SqliteDatabase::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    if (!db)
        return db.error();
    sqlite3_backup *backup = sqlite3_backup_init(db->handle(), "main", _db.handle(), "main");
    if (!backup)
        return db->lastError(QStringLiteral("copying %1").arg(_path));
    // -1 copies all pages in one call, so SQLITE_DONE is the one good result; a busy or locked
    // database counts as a failure.
    const int result = sqlite3_backup_step(backup, -1);
    // Runs before the result is looked at, so the backup is released on failure as well.
    sqlite3_backup_finish(backup);
    if (result != SQLITE_DONE)
        return storeError(StoreErrorCode::Sqlite, QStringLiteral("copying %1: %2")
                                                      .arg(_path, reasonForUser(result, QString::fromUtf8(sqlite3_errstr(result)))));
    // No tables are created here: the copied pages already hold them, along with the header fields
    // and both metadata rows.
    return finishCreation(_model, std::move(db).value(), path, uuid, false);
}

platform::Result<std::unique_ptr<SqliteStore>> SqliteStore::finishCreation(const Model &model, SqliteDatabase db,
                                                                           const QString &path, const QUuid &uuid,
                                                                           bool withTables)
{
    std::unique_ptr<SqliteStore> store(new SqliteStore(model, std::move(db), path, Mode::ReadWrite,
                                                       model.version(), uuid));
    const SqliteDatabase &d = store->_db;
    // Must come before the transaction, because SQLite does not change the journal mode or the
    // synchronous setting inside one.
    if (platform::Result<void> r = store->setUpConnection(); !r)
        return r.error();
    platform::Result<Transaction> transaction = Transaction::begin(d);
    if (!transaction)
        return transaction.error();
    if (withTables) {
        const QString metadata = StoreSchema::quoted(StoreSchema::MetadataTable);
        const QStringList statements{
            QStringLiteral("PRAGMA application_id=%1").arg(qint32(model.applicationId())),
            QStringLiteral("PRAGMA user_version=%1").arg(model.version()),
            QStringLiteral("CREATE TABLE %1 (\"key\" TEXT NOT NULL, \"value\" TEXT NOT NULL)").arg(metadata)};
        for (const QString &sql : statements) {
            if (platform::Result<void> r = d.exec(sql); !r)
                return r.error();
        }
        for (const StoreTable &table : store->_schema.tables()) {
            if (platform::Result<void> r = d.exec(store->_schema.createTableSql(table, model.version())); !r)
                return r.error();
        }
        platform::Result<SqliteStatement> insert = d.prepare(
            QStringLiteral("INSERT INTO %1 (\"key\", \"value\") VALUES (?1, ?2)").arg(metadata));
        if (!insert)
            return insert.error();
        // The identifier is written without braces, because readMetadata() accepts exactly that
        // spelling.
        for (const auto &[key, value] : {std::pair(SchemaVersionKey, QString::number(model.version())),
                                         std::pair(StoreUuidKey, uuid.toString(QUuid::WithoutBraces))}) {
            insert.value().bindText(1, key);
            insert.value().bindText(2, value);
            // run() also resets the statement, so the next turn can bind it again.
            if (platform::Result<void> r = insert.value().run(); !r)
                return r.error();
        }
    } else if (platform::Result<void> r = store->setMetadata(StoreUuidKey, uuid.toString(QUuid::WithoutBraces)); !r) {
        return r.error();
    }
    if (platform::Result<void> r = transaction.value().commit(); !r)
        return r.error();
    return store;
}

// Updates an existing row. A key that is not there would change nothing and still count as
// success, so this relies on the rows made in finishCreation().
platform::Result<void> SqliteStore::setMetadata(const QString &key, const QString &value)
{
    platform::Result<SqliteStatement> update = _db.prepare(
        QStringLiteral("UPDATE %1 SET \"value\" = ?1 WHERE \"key\" = ?2").arg(StoreSchema::quoted(StoreSchema::MetadataTable)));
    if (!update)
        return update.error();
    update.value().bindText(1, value);
    update.value().bindText(2, key);
    return update.value().run();
}

// Calls `onRow` for each row until it answers an error, which is passed on unchanged. SQLite's own
// errors come back as a damaged document.
platform::Result<void> SqliteStore::readRows(const QString &sql, const RowReader &onRow) const
{
    platform::Result<SqliteStatement> statement = _db.prepare(sql);
    if (!statement)
        return damaged(_path, statement.error().description);
    for (;;) {
        platform::Result<bool> more = statement.value().step();
        if (!more)
            return damaged(_path, more.error().description);
        if (!*more)
            return platform::ResultOk();
        if (platform::Result<void> r = onRow(statement.value()); !r)
            return r;
    }
}

platform::Result<void> SqliteStore::checkSchema() const
{
    // Table name to column name to a short form of the definition: type, not-null flag,
    // primary-key flag. "INTEGER 0 1" is an integer primary key without NOT NULL; "TEXT 1 0" is
    // required text outside the key.
    QHash<QString, QHash<QString, QString>> expected;
    expected.insert(StoreSchema::MetadataTable,
                    {{QStringLiteral("key"), QStringLiteral("TEXT 1 0")},
                     {QStringLiteral("value"), QStringLiteral("TEXT 1 0")}});
    for (const StoreTable &table : _schema.tables()) {
        // A table newer than the file must not be there yet; migrate() creates it later.
        if (table.sinceVersion() > _version)
            continue;
        QHash<QString, QString> columns{{StoreSchema::KeyColumn, QStringLiteral("INTEGER 0 1")},
                                        {StoreSchema::EntityColumn, QStringLiteral("TEXT 1 0")}};
        for (const StoreColumn *column : table.columnsAt(_version))
            columns.insert(column->name, column->sqlType() + QStringLiteral(" 0 0"));
        expected.insert(table.name, columns);
    }

    QSet<QString> found;
    const platform::Result<void> listed = readRows(
        QStringLiteral("SELECT type, name FROM sqlite_schema"), [&](const SqliteStatement &row) -> platform::Result<void> {
            const QString type = row.columnText(0);
            const QString name = row.columnText(1);
            // Nothing beyond the expected tables is accepted, be it an index, a view or a trigger.
            // Adding one to the schema means allowing it here first, or new documents will not
            // open again.
            if (type != QLatin1String("table") || !expected.contains(name))
                return damaged(_path, QStringLiteral("unexpected %1 \"%2\"").arg(type, name));
            found.insert(name);
            return platform::ResultOk();
        });
    if (!listed)
        return listed;
    // The listing above caught what is too much; this loop finds what is missing and compares the
    // columns.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!found.contains(it.key()))
            return damaged(_path, QStringLiteral("table \"%1\" is missing").arg(it.key()));
        if (platform::Result<void> r = checkTable(it.key(), it.value()); !r)
            return r;
    }
    return platform::ResultOk();
}

platform::Result<void> SqliteStore::checkTable(const QString &name, const QHash<QString, QString> &expected) const
{
    QHash<QString, QString> columns;
    const platform::Result<void> listed = readRows(
        QStringLiteral("PRAGMA table_xinfo(%1)").arg(StoreSchema::quoted(name)),
        [&](const SqliteStatement &row) -> platform::Result<void> {
            // cid, name, type, notnull, dflt_value, pk, hidden
            if (row.columnType(4) != SQLITE_NULL || row.columnInt64(6) != 0)
                return damaged(_path, QStringLiteral("unexpected column definition in \"%1\"").arg(name));
            columns.insert(row.columnText(1), QStringLiteral("%1 %2 %3")
                                                  .arg(row.columnText(2))
                                                  .arg(row.columnInt64(3))
                                                  .arg(row.columnInt64(5)));
            return platform::ResultOk();
        });
    if (!listed)
        return listed;
    // Hashes are compared, so the order of the columns does not matter here. moveLazyColumnsLast()
    // looks after the order.
    if (columns != expected)
        return damaged(_path, QStringLiteral("the columns of \"%1\" are not those of schema version %2")
                                  .arg(name)
                                  .arg(_version));
    return platform::ResultOk();
}

// Quick leaves out the slower comparison of indexes with their tables. The 3 stops the search
// after three findings.
platform::Result<void> SqliteStore::quickCheck(Check check) const
{
    QStringList findings;
    const platform::Result<void> checked = readRows(check == Check::Quick ? QStringLiteral("PRAGMA quick_check(3)")
                                                                          : QStringLiteral("PRAGMA integrity_check(3)"),
                                                    [&](const SqliteStatement &row) -> platform::Result<void> {
                                                        findings << row.columnText(0);
                                                        return platform::ResultOk();
                                                    });
    if (!checked)
        return checked;
    // An intact file answers a single row reading "ok"; anything else is a list of problems, and
    // no row at all fails too.
    if (findings != QStringList{QStringLiteral("ok")})
        return damaged(_path, QStringLiteral("integrity check failed: ") + findings.join(QStringLiteral("; ")));
    return platform::ResultOk();
}

platform::Result<void> SqliteStore::readMetadata()
{
    QHash<QString, QString> values;
    const platform::Result<void> read = readRows(
        QStringLiteral("SELECT \"key\", \"value\" FROM %1").arg(StoreSchema::quoted(StoreSchema::MetadataTable)),
        [&](const SqliteStatement &row) -> platform::Result<void> {
            const QString key = row.columnText(0);
            // The table has no unique constraint on its keys, so duplicates have to be caught
            // here.
            if (values.contains(key))
                return damaged(_path, QStringLiteral("metadata \"%1\" appears twice").arg(key));
            values.insert(key, row.columnText(1));
            return platform::ResultOk();
        });
    if (!read)
        return read;
    // The version is stored twice, in the header and in this table, and both must agree. If the
    // second key is not the identifier, its lookup gives an empty text, which the next check
    // refuses.
    if (values.size() != 2 || values.value(SchemaVersionKey) != QString::number(_version))
        return damaged(_path, QStringLiteral("the metadata do not match the file header"));
    const QString uuid = values.value(StoreUuidKey);
    _uuid = QUuid::fromString(uuid);
    // Converting back and comparing accepts one spelling: braces or capital letters may parse but
    // are still refused.
    if (_uuid.isNull() || _uuid.toString(QUuid::WithoutBraces) != uuid)
        return damaged(_path, QStringLiteral("invalid store identifier"));
    return platform::ResultOk();
}

// Brings the file from its own version to the model's by adding tables and columns; existing
// values are not converted.
platform::Result<void> SqliteStore::migrate()
{
    auto failed = [&](const platform::Error &error) {
        return storeError(StoreErrorCode::Sqlite,
                          QStringLiteral("updating %1 to schema version %2 failed: %3")
                              .arg(_path)
                              .arg(_model.version())
                              .arg(error.description));
    };
    // Tables, metadata and header version change in one transaction. A file with the tables of one
    // version and the number of another would fail checkSchema() at the next opening.
    platform::Result<Transaction> transaction = Transaction::begin(_db);
    if (!transaction)
        return failed(transaction.error());
    for (const StoreTable &table : _schema.tables()) {
        if (table.sinceVersion() > _version) {
            if (platform::Result<void> r = _db.exec(_schema.createTableSql(table, _model.version())); !r)
                return failed(r.error());
            // The new table was created with the columns of the model's version, so there is
            // nothing left to add to it.
            continue;
        }
        for (const StoreColumn &column : table.columns) {
            // From version 2 to 4, a column introduced in 3 is added, while one from 2 is already
            // there.
            if (column.sinceVersion <= _version)
                continue;
            if (platform::Result<void> r = _db.exec(_schema.addColumnSql(table, column)); !r)
                return failed(r.error());
        }
    }
    if (platform::Result<void> r = setMetadata(SchemaVersionKey, QString::number(_model.version())); !r)
        return failed(r.error());
    // user_version lies in the file header and takes part in the transaction like the rows do.
    if (platform::Result<void> r = _db.exec(QStringLiteral("PRAGMA user_version=%1").arg(_model.version())); !r)
        return failed(r.error());
    if (platform::Result<void> r = transaction.value().commit(); !r)
        return failed(r.error());
    // Changed only after the commit, so that on failure it still describes the file.
    _version = _model.version();
    return platform::ResultOk();
}

// Rebuilds the tables in which another column follows a lazy one. It relies on createTableSql()
// placing lazy columns last; otherwise the tables would be rebuilt at each writable opening.
platform::Result<void> SqliteStore::moveLazyColumnsLast()
{
    std::vector<const StoreTable *> misplaced;
    for (const StoreTable &table : _schema.tables()) {
        if (table.sinceVersion() > _version)
            continue;
        bool lazySeen = false;
        bool wrongOrder = false;
        const platform::Result<void> listed = readRows(
            QStringLiteral("PRAGMA table_xinfo(%1)").arg(StoreSchema::quoted(table.name)),
            [&](const SqliteStatement &row) -> platform::Result<void> {
                const QString name = row.columnText(1);
                const auto column = std::find_if(table.columns.begin(), table.columns.end(),
                                                 [&](const StoreColumn &c) { return c.name == name; });
                // The key and entity columns are not part of table.columns, so they are not found
                // and count as not lazy.
                const bool lazy = column != table.columns.end() && column->kind == StoreColumn::Kind::Attribute
                                  && column->attribute->lazy;
                // The rows come in the file's column order. With key, entity, a lazy column and
                // then a link, the third row sets lazySeen and the fourth sets wrongOrder.
                wrongOrder = wrongOrder || (lazySeen && !lazy);
                lazySeen = lazySeen || lazy;
                return platform::ResultOk();
            });
        if (!listed)
            return listed;
        if (wrongOrder)
            misplaced.push_back(&table);
    }
    // The usual case: the order is right and the file is not written to.
    if (misplaced.empty())
        return platform::ResultOk();

    // Previews stored before the links and positions would put those in the
    // previews' overflow pages: every load would read every preview.
    auto failed = [&](const platform::Error &error) {
        return storeError(StoreErrorCode::Sqlite, QStringLiteral("updating %1 failed: %2").arg(_path, error.description));
    };
    // A crash or failure halfway must not leave the temporary table behind, as checkSchema() would
    // refuse the file because of it.
    platform::Result<Transaction> transaction = Transaction::begin(_db);
    if (!transaction)
        return failed(transaction.error());
    const QString rebuilt = QStringLiteral("folvio_rebuilt");
    for (const StoreTable *table : misplaced) {
        // SQLite cannot reorder columns, so each table is copied into a new one. The names are
        // spelled out on both sides of the copy because the two tables order them differently.
        QStringList names{StoreSchema::quoted(StoreSchema::KeyColumn), StoreSchema::quoted(StoreSchema::EntityColumn)};
        for (const StoreColumn *c : table->columnsAt(_version))
            names << StoreSchema::quoted(c->name);
        const QString columns = names.join(QStringLiteral(", "));
        // The old table has to be dropped before the new one can take its name.
        const QStringList statements{
            _schema.createTableSql(*table, _version, rebuilt),
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                .arg(StoreSchema::quoted(rebuilt), columns, StoreSchema::quoted(table->name)),
            QStringLiteral("DROP TABLE %1").arg(StoreSchema::quoted(table->name)),
            QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(StoreSchema::quoted(rebuilt), StoreSchema::quoted(table->name))};
        for (const QString &sql : statements) {
            if (platform::Result<void> r = _db.exec(sql); !r)
                return failed(r.error());
        }
    }
    if (platform::Result<void> r = transaction.value().commit(); !r)
        return failed(r.error());
    return platform::ResultOk();
}

// What loading gathers before the objects go to their context: every object
// made of a row, by hierarchy and key; the links the rows hold; and the
// members of each to-many side with their stored positions.
struct SqliteStore::LoadedRows
{
    // `target` is still a bare key; linkObjects() looks up the object once all tables are read.
    struct Link
    {
        ManagedObject *object;
        const RelationshipDescription *relationship;
        qint64 target;
        std::optional<qint64> order;
    };
    // `order` is empty when the row holds no position, and orderMembers() puts such members last.
    struct Member
    {
        ManagedObject *object;
        std::optional<qint64> order;
    };

    // Owns the objects until load() hands them over. The other fields point at them, and those
    // pointers survive the move of the unique_ptr.
    std::vector<std::unique_ptr<ManagedObject>> objects;
    // Sub-entities share a table with their root, so a key is unique within a hierarchy but may
    // occur again in another one.
    QHash<const EntityDescription *, QHash<qint64, ManagedObject *>> byRoot;
    std::vector<Link> links;
    QHash<QPair<ManagedObject *, const RelationshipDescription *>, std::vector<Member>> members;
    // Objects whose rows held links that were dropped: their next save writes them without.
    std::vector<ManagedObject *> repaired;
};

// Fills `context` and adds to `dropped` a line for each link that could not be kept. Objects reach
// the context only after every row has been read, so a damaged row leaves it without new objects.
platform::Result<void> SqliteStore::load(ManagedObjectContext &context, QStringList &dropped)
{
    LoadedRows rows;
    for (const StoreTable &table : _schema.tables()) {
        if (table.sinceVersion() > _version)
            continue;
        if (platform::Result<void> r = readTable(table, rows); !r)
            return r;
    }
    // Has to wait for the last table, since a link may point at an object in a table read later.
    // orderMembers() in turn works on the members gathered here.
    linkObjects(rows, dropped);
    orderMembers(rows);

    std::vector<ManagedObject *> loaded;
    loaded.reserve(rows.objects.size());
    for (std::unique_ptr<ManagedObject> &object : rows.objects) {
        loaded.push_back(object.get());
        context.registerObject(std::move(object), loaded.back()->_pk);
    }
    // Marking comes after registration, when the context already knows these objects.
    for (ManagedObject *object : rows.repaired)
        context.markUnsaved(object);
    // Runs last, so that an object waking up finds its links and the other objects in place.
    for (ManagedObject *object : loaded)
        object->awakeFromFetch();
    return platform::ResultOk();
}

platform::Result<void> SqliteStore::readTable(const StoreTable &table, LoadedRows &rows)
{
    // Lazy attributes stay in the file until they are read.
    std::vector<const StoreColumn *> columns;
    for (const StoreColumn *c : table.columnsAt(_version)) {
        if (c->kind != StoreColumn::Kind::Attribute || !c->attribute->lazy)
            columns.push_back(c);
    }
    // Key and entity take columns 0 and 1, and the rest follow in the order of `columns`;
    // readObject() counts on that layout.
    QStringList names{StoreSchema::quoted(StoreSchema::KeyColumn), StoreSchema::quoted(StoreSchema::EntityColumn)};
    for (const StoreColumn *c : columns)
        names << StoreSchema::quoted(c->name);
    // The key order carries through to the member lists. For unordered relationships it is the
    // sorting that RelationshipEditor::link() needs for its binary search.
    return readRows(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                        .arg(names.join(QStringLiteral(", ")), StoreSchema::quoted(table.name),
                             StoreSchema::quoted(StoreSchema::KeyColumn)),
                    [&](const SqliteStatement &row) { return readObject(row, table, columns, rows); });
}

platform::Result<void> SqliteStore::readObject(const SqliteStatement &row, const StoreTable &table,
                                               const std::vector<const StoreColumn *> &columns, LoadedRows &rows)
{
    const qint64 pk = row.columnInt64(0);
    const QString where = QStringLiteral("row %1 of \"%2\"").arg(pk).arg(table.name);
    const EntityDescription *entity = _model.entity(row.columnText(1));
    // Reading a text as an integer gives a number too, so the stored type of the key is checked as
    // well. The entity must be a concrete one of this table's hierarchy that the file's version
    // already knows.
    if (row.columnType(0) != SQLITE_INTEGER || pk <= 0 || !entity || !entity->isKindOf(*table.root)
        || entity->isAbstract() || entity->sinceVersion() > _version)
        return damaged(_path, where + QStringLiteral(": no valid key or entity"));
    QHash<qint64, ManagedObject *> &keys = rows.byRoot[table.root];
    if (keys.contains(pk))
        return damaged(_path, where + QStringLiteral(": the key appears twice"));
    std::unique_ptr<ManagedObject> object = entity->instantiate();
    object->_pk = pk;
    object->_inStore = true;
    for (const AttributeDescription *a : entity->attributes()) {
        // A cleared bit means the value is still in the file: for index 3 the mask takes away 8.
        // The word has 64 bits, so the index of a lazy attribute must stay below 64. Attributes
        // newer than the file have no column and remain marked as present.
        if (a->lazy && a->sinceVersion <= _version)
            object->_residentLazy &= ~(quint64(1) << a->index);
    }
    // A position column may come before or after its link column, so positions are collected first
    // and attached below to the links added from here on.
    const std::size_t firstLink = rows.links.size();
    QHash<const RelationshipDescription *, qint64> orders;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const StoreColumn &c = *columns[i];
        const int at = int(i) + 2;
        // The table has columns for the whole hierarchy; those of other entities are passed over.
        if (!c.appliesTo(*entity))
            continue;
        if (c.kind == StoreColumn::Kind::Attribute) {
            platform::Result<QVariant> value = readAttribute(row, at, *c.attribute);
            if (!value)
                return damaged(_path, where + QStringLiteral(": ") + value.error().description);
            object->_values[std::size_t(c.attribute->index)] = *value;
            continue;
        }
        if (row.columnType(at) == SQLITE_NULL)
            continue;
        if (row.columnType(at) != SQLITE_INTEGER)
            return damaged(_path, where + QStringLiteral(": a link that is not a key"));
        if (c.kind == StoreColumn::Kind::Order)
            orders.insert(c.relationship, row.columnInt64(at));
        else
            rows.links.push_back({object.get(), c.relationship, row.columnInt64(at), std::nullopt});
    }
    for (std::size_t l = firstLink; l < rows.links.size(); ++l) {
        if (const auto order = orders.constFind(rows.links[l].relationship); order != orders.cend())
            rows.links[l].order = *order;
    }
    keys.insert(pk, object.get());
    rows.objects.push_back(std::move(object));
    return platform::ResultOk();
}

void SqliteStore::linkObjects(LoadedRows &rows, QStringList &dropped) const
{
    // Links of one object lie next to each other in rows.links, so comparing with the last entry
    // is enough to list each object once.
    auto drop = [&](ManagedObject *object, const QString &what) {
        dropped << what;
        if (rows.repaired.empty() || rows.repaired.back() != object)
            rows.repaired.push_back(object);
    };
    for (const LoadedRows::Link &l : rows.links) {
        // A missing key gives a null pointer. The next line treats an object of the wrong entity
        // in the same hierarchy like a missing one.
        ManagedObject *target = rows.byRoot.value(&l.relationship->destination->root()).value(l.target);
        if (!target || !target->entity().isKindOf(*l.relationship->destination)) {
            drop(l.object, QStringLiteral("%1 %2: its %3 pointed at a %4 that is missing")
                               .arg(l.object->entity().name())
                               .arg(l.object->_pk)
                               .arg(l.relationship->name, l.relationship->destination->name()));
            continue;
        }
        const RelationshipDescription *inverse = l.relationship->inverse;
        if (inverse && !inverse->toMany) {
            ManagedObject *&partner = target->_links[std::size_t(inverse->index)].one;
            // In a one-to-one pair the first link wins, and rows come by key: if objects 4 and 7
            // both point at 9, object 4 keeps it and the link of 7 is dropped.
            if (partner) {
                drop(l.object, QStringLiteral("%1 %2: its %3 pointed at the %4 %5, which belongs to %1 %6")
                                   .arg(l.object->entity().name())
                                   .arg(l.object->_pk)
                                   .arg(l.relationship->name, target->entity().name())
                                   .arg(target->_pk)
                                   .arg(partner->_pk));
                continue;
            }
            partner = l.object;
        }
        // Set only once the target has been accepted, so a dropped link leaves this side empty.
        l.object->_links[std::size_t(l.relationship->index)].one = target;
        if (inverse && inverse->toMany)
            rows.members[{target, inverse}].push_back({l.object, l.order});
    }
}

void SqliteStore::orderMembers(LoadedRows &rows)
{
    for (auto it = rows.members.begin(); it != rows.members.end(); ++it) {
        std::vector<LoadedRows::Member> &list = it.value();
        // Rows come in key order; an ordered relationship sorts by position, keys breaking ties.
        if (it.key().second->ordered) {
            std::stable_sort(list.begin(), list.end(), [](const LoadedRows::Member &a, const LoadedRows::Member &b) {
                // Members with a position come before those without. Keys 1, 2 and 3 with
                // positions none, 2 and 0 end up as 3, 2, 1. Gaps and repeated positions do no
                // harm, as only the relative order counts.
                if (a.order.has_value() != b.order.has_value())
                    return a.order.has_value();
                return a.order.value_or(0) < b.order.value_or(0);
            });
        }
        QList<ManagedObject *> &many = it.key().first->_links[std::size_t(it.key().second->index)].many;
        many.reserve(qsizetype(list.size()));
        for (const LoadedRows::Member &m : list)
            many << m.object;
    }
}

// Prepares a statement at its first use and keeps it for later calls. The result belongs to the
// cache, so callers reset it after use and do not delete it. `member` is part of the key and must
// be of the type that goes with `kind`.
platform::Result<SqliteStatement *> SqliteStore::statement(const StoreTable &table, int kind, const void *member)
{
    std::shared_ptr<TableStatements> &cache = _statements[&table];
    if (!cache)
        cache = std::make_shared<TableStatements>();
    const auto key = std::make_pair(kind, member);
    if (const auto it = cache->statements.find(key); it != cache->statements.end())
        return &it->second;

    const QString tableName = StoreSchema::quoted(table.name);
    const QString pk = StoreSchema::quoted(StoreSchema::KeyColumn);
    QString sql;
    switch (StatementKind(kind)) {
    case StatementKind::Insert: {
        QStringList names{pk, StoreSchema::quoted(StoreSchema::EntityColumn)};
        QStringList placeholders{QStringLiteral("?1"), QStringLiteral("?2")};
        for (const StoreColumn *c : rowColumns(table, _version, true)) {
            names << StoreSchema::quoted(c->name);
            // Two placeholders are already in the list, so the first column gets ?3, where
            // bindRow() starts counting.
            placeholders << QStringLiteral("?%1").arg(placeholders.size() + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tableName, names.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", ")));
        break;
    }
    case StatementKind::Update: {
        QStringList assignments{StoreSchema::quoted(StoreSchema::EntityColumn) + QStringLiteral(" = ?2")};
        // The entity assignment is the first entry, so the next column gets 1 + 2 = ?3. ?1 is kept
        // for the key in the WHERE clause, which lets bindRow() serve both Insert and Update.
        for (const StoreColumn *c : rowColumns(table, _version, false))
            assignments << QStringLiteral("%1 = ?%2").arg(StoreSchema::quoted(c->name)).arg(assignments.size() + 2);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?1")
                  .arg(tableName, assignments.join(QStringLiteral(", ")), pk);
        break;
    }
    case StatementKind::Delete:
        sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(tableName, pk);
        break;
    case StatementKind::UpdateLazy:
        sql = QStringLiteral("UPDATE %1 SET %2 = ?2 WHERE %3 = ?1")
                  .arg(tableName,
                       StoreSchema::quoted(static_cast<const AttributeDescription *>(member)->name), pk);
        break;
    case StatementKind::SelectLazy:
        sql = QStringLiteral("SELECT %2 FROM %1 WHERE %3 = ?1")
                  .arg(tableName,
                       StoreSchema::quoted(static_cast<const AttributeDescription *>(member)->name), pk);
        break;
    case StatementKind::UpdateOrder: {
        // The position column belongs to the to-one side, in the table of the members and not in
        // the owner's.
        const StoreColumn *column = table.orderColumn(*static_cast<const RelationshipDescription *>(member));
        sql = QStringLiteral("UPDATE %1 SET %2 = ?2 WHERE %3 = ?1")
                  .arg(tableName, StoreSchema::quoted(column->name), pk);
        break;
    }
    }
    platform::Result<SqliteStatement> prepared = _db.prepare(sql);
    if (!prepared)
        return prepared.error();
    // Only a successfully prepared statement enters the cache, so a failure is tried afresh next
    // time.
    return &cache->statements.emplace(key, std::move(prepared).value()).first->second;
}

void SqliteStore::bindRow(SqliteStatement &statement, const StoreTable &table, const ManagedObject &object,
                          bool withLazy) const
{
    statement.bindInt64(1, object._pk);
    statement.bindText(2, object.entity().name());
    int index = 3;
    // `withLazy` must match the statement: true for Insert, false for Update. Otherwise values end
    // up in the wrong columns.
    for (const StoreColumn *c : rowColumns(table, _version, withLazy)) {
        if (!c->appliesTo(object.entity())) {
            // A column of another entity still uses up its number, so NULL is bound to keep the
            // following ones aligned.
            statement.bindNull(index++);
        } else if (c->kind == StoreColumn::Kind::Attribute) {
            bindAttribute(statement, index++, object._values[std::size_t(c->attribute->index)], *c->attribute);
        } else {
            const ManagedObject *target = object._links[std::size_t(c->relationship->index)].one;
            // An object marked as deleted loses its row, so a link to it is stored as none.
            if (target && !target->_deleted)
                statement.bindInt64(index++, target->_pk);
            else
                statement.bindNull(index++);
        }
    }
}

// Picks delete, insert or update from the object's flags. _inStore is left as it is, because the
// surrounding transaction can still fail.
platform::Result<void> SqliteStore::writeRow(ManagedObject &object)
{
    const StoreTable &table = _schema.table(object.entity());
    if (object._deleted) {
        // Created and deleted without a save in between: there is no row to remove.
        if (!object._inStore)
            return platform::ResultOk();
        platform::Result<SqliteStatement *> remove = statement(table, int(StatementKind::Delete), nullptr);
        if (!remove)
            return remove.error();
        (*remove)->bindInt64(1, object._pk);
        return (*remove)->run();
    }
    if (!object._inStore) {
        platform::Result<SqliteStatement *> insert = statement(table, int(StatementKind::Insert), nullptr);
        if (!insert)
            return insert.error();
        // A new row has no lazy values in the file yet, so they are written along with the others.
        bindRow(**insert, table, object, true);
        return (*insert)->run();
    }
    platform::Result<SqliteStatement *> update = statement(table, int(StatementKind::Update), nullptr);
    if (!update)
        return update.error();
    bindRow(**update, table, object, false);
    if (platform::Result<void> r = (*update)->run(); !r)
        return r;
    for (const AttributeDescription *a : object.entity().attributes()) {
        // A lazy value that is not in memory exists only in the file, and writing the empty slot
        // would erase it. Values in memory are written whether they were changed or merely read.
        if (!a->lazy || !object.isLazyResident(a->index))
            continue;
        platform::Result<SqliteStatement *> lazy = statement(table, int(StatementKind::UpdateLazy), a);
        if (!lazy)
            return lazy.error();
        (*lazy)->bindInt64(1, object._pk);
        bindAttribute(**lazy, 2, object._values[std::size_t(a->index)], *a);
        if (platform::Result<void> r = (*lazy)->run(); !r)
            return r;
    }
    return platform::ResultOk();
}

// Writes list indexes as positions from the first changed one to the end: with `from` 2 and five
// members, the rows at 2, 3 and 4 are updated.
platform::Result<void> SqliteStore::writeOrder(const OrderChange &change)
{
    // A deleted owner has no members left to number in the file.
    if (change.owner->_deleted)
        return platform::ResultOk();
    const RelationshipDescription &toOne = *change.relationship->inverse;
    const QList<ManagedObject *> &members = change.owner->_links[std::size_t(change.relationship->index)].many;
    for (qsizetype i = std::max<qsizetype>(change.from, 0); i < members.size(); ++i) {
        const StoreTable &table = _schema.table(members[i]->entity());
        platform::Result<SqliteStatement *> update = statement(table, int(StatementKind::UpdateOrder), &toOne);
        if (!update)
            return update.error();
        (*update)->bindInt64(1, members[i]->_pk);
        (*update)->bindInt64(2, i);
        if (platform::Result<void> r = (*update)->run(); !r)
            return r;
    }
    return platform::ResultOk();
}

// Saves the given objects, deleted ones among them, and then the changed positions, as one unit.
// Errors after the lock check pass through saveFailure().
platform::Result<void> SqliteStore::write(const std::vector<ManagedObject *> &objects,
                                          const std::vector<OrderChange> &orders, int failAfterRows)
{
    if (_mode == Mode::ReadOnly)
        return storeError(StoreErrorCode::ReadOnly, QStringLiteral("%1 was opened read-only").arg(_path));
    // Someone else's changes are never overwritten silently.
    if (_lock) {
        if (platform::Result<void> r = _lock->checkUnchanged(_path); !r)
            return r;
    }
    platform::Result<Transaction> transaction = Transaction::begin(_db);
    if (!transaction)
        return saveFailure(transaction.error());
    int rows = 0;
    for (ManagedObject *object : objects) {
        // A negative failAfterRows turns this off. With 2, two rows are written and the third
        // object triggers the failure; with just two objects the loop ends before that.
        if (failAfterRows >= 0 && rows == failAfterRows)
            return saveFailure(storeError(StoreErrorCode::Sqlite, QStringLiteral("simulated failure")));
        if (platform::Result<void> r = writeRow(*object); !r)
            return saveFailure(r.error());
        ++rows;
    }
    // Positions come after the rows: they are updates, and for a newly inserted member there has
    // to be a row to update.
    for (const OrderChange &change : orders) {
        if (platform::Result<void> r = writeOrder(change); !r)
            return saveFailure(r.error());
    }
    if (platform::Result<void> r = transaction.value().commit(); !r)
        return saveFailure(r.error());
    if (_lock)
        _lock->noteOwnChange();
    return platform::ResultOk();
}

platform::Error SqliteStore::saveFailure(const platform::Error &error) const
{
    // This is the code of the connection's latest call, so nothing else may use _db between the
    // failure and this line. If SQLite reports no error, the text of `error` itself is used.
    const int code = sqlite3_extended_errcode(_db.handle());
    return storeError(StoreErrorCode(error.code),
                      QStringLiteral("%1 could not be saved: %2. The file on the disk is as it was before.")
                          .arg(_path, code == SQLITE_OK ? error.description : reasonForUser(code, error.description)));
}

// Reads one lazy value by the object's key. A row that is not there gives an invalid QVariant,
// just like a stored NULL.
platform::Result<QVariant> SqliteStore::readLazyAttribute(const ManagedObject &object,
                                                          const AttributeDescription &attribute)
{
    // The file has no column for an attribute introduced later, so selecting it would fail; the
    // value simply counts as not set.
    if (attribute.sinceVersion > _version)
        return QVariant();
    const StoreTable &table = _schema.table(object.entity());
    platform::Result<SqliteStatement *> select = statement(table, int(StatementKind::SelectLazy), &attribute);
    if (!select)
        return select.error();
    SqliteStatement &s = **select;
    s.bindInt64(1, object._pk);
    platform::Result<bool> row = s.step();
    platform::Result<QVariant> value = QVariant();
    if (!row)
        value = row.error();
    else if (*row)
        value = readAttribute(s, 0, attribute);
    // The value has been copied out by now. A statement left standing on a row would keep its read
    // lock on the file.
    s.reset();
    return value;
}

} // namespace store
