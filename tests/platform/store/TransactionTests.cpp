#include "StoreFiles.h"

#include "platform/store/SqliteDatabase.h"
#include "platform/store/Transaction.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace store;

// A transaction that goes out of scope uncommitted leaves nothing behind,
// a committed one stays, and the connection is free for the next either way.
TEST(Transaction, CommitsOrRollsBackWhenItGoes)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("t.sqlite");
    auto db = SqliteDatabase::open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(db.ok());
    ASSERT_TRUE(db->exec("CREATE TABLE t (x)").ok());
    for (const bool commit : {false, true, false}) {
        SCOPED_TRACE(commit);
        auto transaction = Transaction::begin(db.value());
        ASSERT_TRUE(transaction.ok());
        ASSERT_TRUE(db->exec(QStringLiteral("INSERT INTO t VALUES (%1)").arg(commit ? 1 : 2)).ok());
        Transaction moved = std::move(transaction).value();
        if (commit) {
            ASSERT_TRUE(moved.commit().ok());
        }
    }
    EXPECT_EQ(db->queryText("SELECT group_concat(x) FROM t").valueOr({}), "1");
    EXPECT_EQ(sqlite3_get_autocommit(db->handle()), 1);
}
