#pragma once

#include "platform/store/ManagedObjectContext.h"

#include <QByteArray>
#include <QString>

// Helpers for tests on document files: raw access with SQLite (to make
// hostile files and to look at what was written) and a dump of a whole graph.
namespace storefiles {

QByteArray bytes(const QString &path);
void writeBytes(const QString &path, const QByteArray &bytes);
// Runs SQL on the file with a plain connection (no checks, no defensive mode).
void exec(const QString &path, const QString &sql);
// The first column of the first row.
QString query(const QString &path, const QString &sql);

// What a crash in the middle of a transaction leaves: `sql` runs on the file
// at `path` in a transaction whose changed pages reach the file, and the file
// and its hot journal are copied to `crashed` and `crashed`-journal as they
// stand then. The transaction is rolled back; `path` keeps its content.
void crashMidTransaction(const QString &path, const QString &sql, const QString &crashed);
// A write-ahead log holding the committed change `sql` to a copy of the
// document at `path`, put beside `path` as `path`-wal (as a program that
// switched a copy to WAL mode would leave it).
void walBeside(const QString &path, const QString &sql);

// Every live object of the context, by entity and key, with every attribute
// (floats with nine digits, so single precision shows) and every link.
QString dump(const store::ManagedObjectContext &context);

} // namespace storefiles
