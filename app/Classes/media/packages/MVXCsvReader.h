#pragma once

#include <QList>
#include <QStringList>

#include <optional>

// The package lists: UTF-8 text, ";" between fields, a line break after each
// record, fields optionally in double quotes (a doubled quote inside stands
// for one). There is no header line: fields are known by position.
class MVXCsvReader
{
public:
    // Every record of `text`; blank lines are no records.
    static QList<QStringList> records(const QString &text);
    // The records of the file at `path`; nullopt when it cannot be read as a
    // regular file of reasonable size.
    static std::optional<QList<QStringList>> recordsOfFile(const QString &path);
};
