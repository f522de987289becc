#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>

struct sqlite3_stmt;

namespace store {

// One prepared statement (finalized on destruction). Binds take 1-based
// indexes, columns 0-based, as in SQLite. A failed bind is reported by the
// next step(). Move-only.
class SqliteStatement
{
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt *statement) : _statement(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    Q_DISABLE_COPY(SqliteStatement)

    void bindNull(int index);
    void bindInt64(int index, qint64 value);
    void bindDouble(int index, double value);
    void bindText(int index, const QString &text);
    void bindBlob(int index, const QByteArray &bytes);

    // true while there is a row to read, false when done.
    platform::Result<bool> step();
    // Ready for new bindings.
    void reset();
    // Runs a statement that answers no rows (INSERT, UPDATE, DELETE) and
    // makes it ready for new bindings.
    platform::Result<void> run();

    int columnType(int column) const; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL
    qint64 columnInt64(int column) const;
    double columnDouble(int column) const;
    QString columnText(int column) const;
    QByteArray columnBlob(int column) const;

private:
    void noteBind(int result);

    sqlite3_stmt *_statement = nullptr;
    int _bindError = 0;
};

} // namespace store
