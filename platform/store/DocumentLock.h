#pragma once

#include "FileIdentity.h"

#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

namespace store {

// One writer's claim on a document file, held as long as the document is
// open for writing: an exclusive lock (flock) on the file that a second
// writer, in another window or another instance, cannot get. The claim also
// remembers which file it is (device and inode) and the change counter
// SQLite keeps in the file's header, so that a save can tell whether the
// file at the document's path is still the one it opened, as it left it.
//
// The lock does not touch SQLite's own locks (flock and POSIX record locks
// are independent), and its descriptor stays open until the claim ends, so
// closing it never drops a lock SQLite holds. Move-only through unique_ptr.
class DocumentLock
{
public:
    // Claims the existing regular file at `path`. AlreadyOpen when another
    // writer holds it, NotADocument for anything but a regular file,
    // FileSystem when it cannot be opened.
    static platform::Result<std::unique_ptr<DocumentLock>> acquire(const QString &path);
    // A new empty file beside `path`, hidden and named after it
    // (".<name>.XXXXXX"), with the permission bits `mode`; claimed from its
    // first moment, so no clean-up of leftovers takes it while it is in use.
    static platform::Result<std::unique_ptr<DocumentLock>> createBeside(const QString &path, int mode);
    // Our own temporary files beside the document at `path` that nobody
    // claims (crash leftovers, with their journals) are removed: those of
    // every document of its kind (its extension) in that folder, so that a
    // Save As to a new name killed midway leaves nothing for long. Never the
    // document itself, and never a file that is not a regular file.
    static void removeLeftoversBeside(const QString &path);
    // Makes renames and removals in the folder of `path` durable: the
    // folder's entries must reach the disk too.
    static platform::Result<void> syncFolderOf(const QString &path);

    ~DocumentLock();
    DocumentLock(const DocumentLock &) = delete;
    DocumentLock &operator=(const DocumentLock &) = delete;

    // Where the file was claimed or created.
    const QString &path() const { return _path; }
    // The claimed file was renamed to `path`; the claim goes with it.
    void movedTo(const QString &path) { _path = path; }
    const FileIdentity &identity() const { return _identity; }
    // Whether `path` still names the claimed file with the content this
    // writer left in it; Changed (with words for the user) when not.
    platform::Result<void> checkUnchanged(const QString &path) const;
    // After a write of our own: the content the next check expects.
    void noteOwnChange();
    // Flushes the file's content to the disk.
    platform::Result<void> sync() const;

private:
    DocumentLock(int fd, const QString &path, const FileIdentity &identity);
    std::optional<quint32> changeCounter() const;

    int _fd = -1;
    QString _path;
    FileIdentity _identity;
    std::optional<quint32> _changeCounter;
};

} // namespace store
