#pragma once

#include "platform/Error.h"

namespace store {

class SqliteDatabase;

// One write transaction on a connection (BEGIN IMMEDIATE, so that a reader
// cannot make it fail half-way): committed by commit(), rolled back when it
// goes out of scope without a successful commit. `db` must outlive it. Move-only.
class Transaction
{
public:
    static platform::Result<Transaction> begin(const SqliteDatabase &db);

    Transaction(Transaction &&other) noexcept;
    Transaction &operator=(Transaction &&) = delete;
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    ~Transaction();

    // On failure the transaction is rolled back (at the latest when it goes
    // out of scope) and the error is SQLite's.
    platform::Result<void> commit();

private:
    explicit Transaction(const SqliteDatabase &db) : _db(&db) {}

    const SqliteDatabase *_db = nullptr; // nullptr once committed or moved from
};

} // namespace store
