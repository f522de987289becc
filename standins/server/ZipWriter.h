#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes zip archives: the printer files and media packages the build makes,
// and for the tests also the hostile ones no honest tool would make: any
// stored name, link entries, huge expanding entries.
struct ZipEntry
{
    enum class Kind { File, Folder, Symlink };

    QByteArray name;
    QByteArray data;  // the link target for a Symlink
    Kind kind = Kind::File;
    // Extra zero bytes appended to `data` as it is compressed (a zip bomb).
    qint64 zeroBytes = 0;
};

// True when the archive was written.
bool writeZip(const QString &path, const QList<ZipEntry> &entries);
// The bytes of an archive of `entries` (as a server would send it), the
// directory record of entry `damaged` broken (-1: none); empty on failure.
QByteArray zipBytes(const QList<ZipEntry> &entries, int damaged = -1);

// Breaks the signature of the directory record of entry `index` (from 0) in
// the archive at `path`, as a damaged download would; true when done.
bool damageDirectoryEntry(const QString &path, int index);
