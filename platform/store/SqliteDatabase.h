#pragma once

#include "SqliteStatement.h"

#include "platform/Error.h"

#include <QString>

struct sqlite3;

namespace store {

// One SQLite connection (closed on destruction), set up defensively: a schema
// in the file cannot call functions with side effects, nothing can write to
// the schema tables, and no single value may be larger than MaximumValueBytes.
// Statements are our own fixed SQL; values always go in as parameters. Move-only.
class SqliteDatabase
{
public:
    // Caps every string and blob (and row) read or written; a page preview is far below it.
    static constexpr int MaximumValueBytes = 256 * 1024 * 1024;

    // `flags` are sqlite3_open_v2 flags (SQLITE_OPEN_READONLY, ...).
    static platform::Result<SqliteDatabase> open(const QString &path, int flags);

    SqliteDatabase(SqliteDatabase &&other) noexcept;
    SqliteDatabase &operator=(SqliteDatabase &&other) noexcept;
    ~SqliteDatabase();
    Q_DISABLE_COPY(SqliteDatabase)

    sqlite3 *handle() const { return _db; }
    platform::Result<void> exec(const QString &sql) const;
    platform::Result<SqliteStatement> prepare(const QString &sql) const;
    // The first column of the first row as text (PRAGMA answers); empty when there is no row.
    platform::Result<QString> queryText(const QString &sql) const;
    // An error carrying SQLite's message for the connection.
    platform::Error lastError(const QString &what) const;

private:
    explicit SqliteDatabase(sqlite3 *db) : _db(db) {}

    sqlite3 *_db = nullptr;
};

} // namespace store
