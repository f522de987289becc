/*
 * Gives store tests a way to reach document files behind the store's back and to compare whole
 * object graphs as text. The raw helpers open their own short-lived file or SQLite connection and
 * close it before returning, so they share no state and can be called in any order. Two of them
 * stage leftovers beside a document: a half-written transaction with its journal, and a
 * write-ahead log. The dump goes the other way, reading a live context through its model's
 * entities, attributes and relationships.
 */
#include "StoreFiles.h"

#include "platform/store/ManagedObject.h"

#include <QColor>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace store;

namespace storefiles {

// A file that can't be opened gives an empty array, just as an empty file does; check existence
// separately where the difference matters.
QByteArray bytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only, so the calling test carries on unless it
    // checks for fatal failures.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void exec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    char *error = nullptr;
    const int result = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // EXPECT rather than ASSERT, so a failing statement is reported and the error text and
    // connection are still released below.
    EXPECT_EQ(result, SQLITE_OK) << (error ? error : "") << " in " << sql.toStdString();
    sqlite3_free(error);
    sqlite3_close(db);
}

QString query(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    // Read-only, so looking at a file can't create it or change its content. A failed open or
    // prepare, a result with no row and a NULL column all end as an empty string.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    QString answer;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        answer = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    // The statement goes before the connection: sqlite3_close refuses to close while a statement
    // is unfinalized.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return answer;
}

void crashMidTransaction(const QString &path, const QString &sql, const QString &crashed)
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    // IMMEDIATE takes the write lock before `sql` runs. `sql` must change something, or there is
    // no journal to copy, and must not commit by itself.
    const QString statements = QStringLiteral("BEGIN IMMEDIATE; ") + sql;
    EXPECT_EQ(sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // Pushes the changed pages from the cache into the file while the transaction is still open.
    // Without it the copy could hold the old content and the journal would have nothing to undo.
    EXPECT_EQ(sqlite3_db_cacheflush(db), SQLITE_OK);
    // QFile::copy doesn't overwrite, so leftovers of an earlier call have to go first.
    QFile::remove(crashed);
    QFile::remove(crashed + "-journal");
    EXPECT_TRUE(QFile::copy(path, crashed));
    EXPECT_TRUE(QFile::copy(path + "-journal", crashed + "-journal"));
    EXPECT_EQ(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

void walBeside(const QString &path, const QString &sql)
{
    const QString copy = path + ".walcopy";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(path, copy));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(copy).constData(), &db), SQLITE_OK);
    // The switch to WAL comes before `sql` so that its changes go to the log, and automatic
    // checkpoints are off so that they stay there. The mode is recorded in the copy's header; the
    // file at `path` isn't touched.
    const QString statements = QStringLiteral("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; ") + sql;
    EXPECT_EQ(sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    // A copy of the log while the connection is open: closing would check it
    // into the file and delete it.
    QFile::remove(path + "-wal");
    EXPECT_TRUE(QFile::copy(copy + "-wal", path + "-wal"));
    sqlite3_close(db);
    QFile::remove(copy);
    QFile::remove(copy + "-wal");
    QFile::remove(copy + "-shm");
}

namespace {

// The type goes in front of the value, so an integer 1 and a string "1" differ and the string
// "none" isn't taken for a missing value. Single-precision 0.1 becomes "f:0.100000001". Dates are
// written as milliseconds since the epoch, which keeps the time zone out of the comparison.
QString valueText(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("none");
    switch (value.metaType().id()) {
    case QMetaType::Float: return QStringLiteral("f:") + QString::number(double(value.toFloat()), 'g', 9);
    case QMetaType::QByteArray: return QStringLiteral("b:") + QString::fromLatin1(value.toByteArray().toHex());
    case QMetaType::QDateTime: return QStringLiteral("d:") + QString::number(value.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QColor: return QStringLiteral("c:") + value.value<QColor>().name(QColor::HexArgb);
    default: return QString::fromLatin1(value.typeName()) + QLatin1Char(':') + value.toString();
    }
}

QString reference(const ManagedObject *o)
{
    return o ? QStringLiteral("%1/%2").arg(o->entity().name()).arg(o->objectID().pk) : QStringLiteral("none");
}

} // namespace

QString dump(const ManagedObjectContext &context)
{
    QStringList lines;
    for (const EntityDescription *entity : context.model().entities()) {
        // Sub-entities are skipped because their objects come with the root's fetch; listing them
        // again would print them twice. Names, attributes and links are therefore read from the
        // object's own entity, not from `entity`.
        if (entity->parent())
            continue;
        for (const ManagedObject *o : context.fetchObjects(entity->name())) {
            QStringList parts{reference(o)};
            for (const AttributeDescription *a : o->entity().attributes())
                parts << a->name + QLatin1Char('=') + valueText(o->attributeValue(a->index));
            for (const RelationshipDescription *r : o->entity().relationships()) {
                QStringList targets;
                // An empty to-many link prints nothing after the sign, as in "tags=", while an
                // empty to-one link prints "shelf=none".
                if (r->toMany) {
                    for (const ManagedObject *m : o->relatedObjects(r->index))
                        targets << reference(m);
                } else {
                    targets << reference(o->relatedObject(r->index));
                }
                parts << r->name + QLatin1Char('=') + targets.join(QLatin1Char(','));
            }
            lines << parts.join(QLatin1Char(' '));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace storefiles
