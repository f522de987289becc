#pragma once

#include "platform/Error.h"

#include <QString>
#include <QStringList>

// A zip archive from outside (a download, a file the user dropped), read in
// process with minizip. Nothing in an archive can reach outside the folder it
// is extracted into: absolute names, "." and ".." components, backslashes,
// links, devices, encrypted entries and duplicate names are refused before
// anything is written, and the bytes actually inflated are capped, whatever
// the entries' headers claim.
class MVXZipArchive
{
public:
    struct Limits
    {
        qint64 maxTotalBytes = qint64(512) * 1024 * 1024;
        int maxEntries = 10000;
    };

    explicit MVXZipArchive(const QString &path);

    // Errors, domain "folvio.media.zip", say what is wrong with the archive
    // without naming its file, which the caller names as it knows it. Every
    // code but CannotWrite (the extracted files could not be written here)
    // is a fault of the archive.
    static constexpr int CannotWrite = 5;

    // The stored names of the entries, in archive order; an error when the
    // file is not a regular file, not a readable zip archive or its
    // directory is damaged anywhere.
    platform::Result<QStringList> entryNames() const;

    // Checks every entry, then writes them below the existing folder
    // `destination` (meant to be a fresh temporary folder). On an error the
    // folder may hold part of the archive: the caller throws it away.
    platform::Result<void> extractTo(const QString &destination, const Limits &limits) const;
    platform::Result<void> extractTo(const QString &destination) const;

private:
    QString _path;
};
