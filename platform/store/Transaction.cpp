/*
 * Runs a write transaction whose destructor rolls back if _db is still set and SQLite reports the
 * transaction open.
 */
#include "Transaction.h"

#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <utility>

namespace store {

platform::Result<Transaction> Transaction::begin(const SqliteDatabase &db)
{
    if (platform::Result<void> r = db.exec(QStringLiteral("BEGIN IMMEDIATE")); !r)
        return r.error();
    return Transaction(db);
}

Transaction::Transaction(Transaction &&other) noexcept : _db(std::exchange(other._db, nullptr)) {}

Transaction::~Transaction()
{
    // A failed statement or COMMIT may have ended the transaction already.
    if (_db && !sqlite3_get_autocommit(_db->handle()))
        (void)_db->exec(QStringLiteral("ROLLBACK"));
}

platform::Result<void> Transaction::commit()
{
    if (platform::Result<void> r = _db->exec(QStringLiteral("COMMIT")); !r)
        return r;
    // Reached only on success: after a failed COMMIT _db stays set, so the destructor can still
    // roll back.
    _db = nullptr;
    return platform::ResultOk();
}

} // namespace store
