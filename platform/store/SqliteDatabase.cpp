/*
 * Wraps a SQLite connection: open() applies the limits and switches before a caller gets the
 * object, and the other methods run SQL and turn failures into errors with SQLite's own message. A
 * moved-from object holds a null handle, which SQLite accepts as nothing to close.
 */
#include "SqliteDatabase.h"

#include "StoreError.h"

#include <QFile>

#include <sqlite3.h>

namespace store {

platform::Result<SqliteDatabase> SqliteDatabase::open(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                       flags | SQLITE_OPEN_PRIVATECACHE | SQLITE_OPEN_EXRESCODE, nullptr);
    // SQLite can hand out a handle even when opening fails. Owning it before the check closes it
    // on that path and lets lastError() read its message.
    SqliteDatabase database(db);
    if (result != SQLITE_OK)
        return database.lastError(QStringLiteral("cannot open %1").arg(path));
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, MaximumValueBytes);
    // Another process (the thumbnailer) may be reading while we save.
    sqlite3_busy_timeout(db, 2000);
    if (platform::Result<void> r = database.exec(QStringLiteral("PRAGMA trusted_schema=OFF")); !r)
        return r.error();
    return database;
}

SqliteDatabase::SqliteDatabase(SqliteDatabase &&other) noexcept : _db(std::exchange(other._db, nullptr)) {}

SqliteDatabase &SqliteDatabase::operator=(SqliteDatabase &&other) noexcept
{
    if (this != &other) {
        sqlite3_close_v2(_db);
        _db = std::exchange(other._db, nullptr);
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase()
{
    // close_v2 puts off the real close until the statements prepared on the connection are
    // finalized, so a SqliteStatement may outlive this object.
    sqlite3_close_v2(_db);
}

platform::Result<void> SqliteDatabase::exec(const QString &sql) const
{
    if (sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        return lastError(sql);
    return platform::ResultOk();
}

platform::Result<SqliteStatement> SqliteDatabase::prepare(const QString &sql) const
{
    sqlite3_stmt *statement = nullptr;
    // The size passed below counts UTF-8 bytes, not characters of `sql`.
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v3(_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr)
        != SQLITE_OK)
        return lastError(sql);
    return SqliteStatement(statement);
}

platform::Result<QString> SqliteDatabase::queryText(const QString &sql) const
{
    platform::Result<SqliteStatement> statement = prepare(sql);
    if (!statement)
        return statement.error();
    platform::Result<bool> row = statement.value().step();
    if (!row)
        return row.error();
    return *row ? statement.value().columnText(0) : QString();
}

platform::Error SqliteDatabase::lastError(const QString &what) const
{
    // The message belongs to the latest call on the connection, so ask for it before making
    // another one. The handle is null when SQLite could not even allocate the connection.
    const QString message = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("out of memory");
    return storeError(StoreErrorCode::Sqlite, QStringLiteral("%1: %2").arg(what, message));
}

} // namespace store
