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

// Every live object of the context, by entity and key, with every attribute
// (floats with nine digits, so single precision shows) and every link.
QString dump(const store::ManagedObjectContext &context);

} // namespace storefiles
