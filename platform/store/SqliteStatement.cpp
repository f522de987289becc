/*
 * Wraps a prepared statement in a cycle of bind, step, read columns and reset. Bind methods return
 * nothing; noteBind() keeps a failure until step() reports it, so a caller has one place to check.
 * run() does a whole cycle for statements without rows and leaves the statement ready for reuse.
 */
#include "SqliteStatement.h"

#include "StoreError.h"

#include <sqlite3.h>

namespace store {

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept
    : _statement(std::exchange(other._statement, nullptr)), _bindError(other._bindError)
{}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(_statement);
        _statement = std::exchange(other._statement, nullptr);
        _bindError = other._bindError;
    }
    return *this;
}

void SqliteStatement::noteBind(int result)
{
    // The first failure is kept, since later ones would hide where the trouble began.
    if (result != SQLITE_OK && _bindError == SQLITE_OK)
        _bindError = result;
}

void SqliteStatement::bindNull(int index)
{
    noteBind(sqlite3_bind_null(_statement, index));
}

void SqliteStatement::bindInt64(int index, qint64 value)
{
    noteBind(sqlite3_bind_int64(_statement, index, value));
}

void SqliteStatement::bindDouble(int index, double value)
{
    noteBind(sqlite3_bind_double(_statement, index, value));
}

void SqliteStatement::bindText(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which die with `utf8` when this method
    // returns.
    noteBind(sqlite3_bind_text64(_statement, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8));
}

void SqliteStatement::bindBlob(int index, const QByteArray &bytes)
{
    // A zero-length blob from a null pointer would be bound as NULL.
    if (bytes.isEmpty())
        noteBind(sqlite3_bind_zeroblob(_statement, index, 0));
    else
        noteBind(sqlite3_bind_blob64(_statement, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                     SQLITE_TRANSIENT));
}

platform::Result<bool> SqliteStatement::step()
{
    sqlite3 *db = sqlite3_db_handle(_statement);
    if (_bindError != SQLITE_OK) {
        // Taking the code out reports it once; the statement is not run with a value missing.
        const int code = std::exchange(_bindError, SQLITE_OK);
        return storeError(StoreErrorCode::Sqlite, QStringLiteral("binding a value failed: %1")
                                                      .arg(QString::fromUtf8(sqlite3_errstr(code))));
    }
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    return storeError(StoreErrorCode::Sqlite, QString::fromUtf8(sqlite3_errmsg(db)));
}

void SqliteStatement::reset()
{
    sqlite3_reset(_statement);
    // sqlite3_reset() keeps the bound values, so without this an old value could slip into the
    // next run.
    sqlite3_clear_bindings(_statement);
    _bindError = SQLITE_OK;
}

platform::Result<void> SqliteStatement::run()
{
    const platform::Result<bool> r = step();
    // Runs after a failure too, so a cached statement can be used again.
    reset();
    if (!r)
        return r.error();
    return platform::ResultOk();
}

int SqliteStatement::columnType(int column) const
{
    return sqlite3_column_type(_statement, column);
}

qint64 SqliteStatement::columnInt64(int column) const
{
    return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::columnDouble(int column) const
{
    return sqlite3_column_double(_statement, column);
}

QString SqliteStatement::columnText(int column) const
{
    // The text must be fetched before its size: the call may convert the value to UTF-8, which
    // changes the byte count.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(_statement, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(_statement, column));
}

QByteArray SqliteStatement::columnBlob(int column) const
{
    const void *data = sqlite3_column_blob(_statement, column);
    const int size = sqlite3_column_bytes(_statement, column);
    // SQLite returns a null pointer for a zero-length blob. The empty literal gives an empty array
    // that is not null, so an empty blob written by bindBlob() stays distinct from no value.
    return data ? QByteArray(static_cast<const char *>(data), size) : QByteArray("");
}

} // namespace store
