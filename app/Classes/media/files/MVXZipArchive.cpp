/*
 * Lists and unpacks zip archives through minizip. openArchive() yields a handle that closes
 * itself, and forEachEntry() moves its current entry along while the callbacks work on that
 * position. extractTo() walks the directory twice on one handle: the first pass checks names,
 * types, duplicates and the entry count, the second writes. Bytes are counted during the second
 * pass, so a size limit, damaged data or a write error can still stop it midway, leaving in the
 * destination what was already unpacked.
 */
#include "MVXZipArchive.h"

#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <minizip/unzip.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kZipDomain = QStringLiteral("folvio.media.zip");
constexpr uLong kMaxEntryNameBytes = 4096;
constexpr int kUnixHost = 3;
constexpr uLong kEncryptedFlag = 0x1;

struct UnzCloser
{
    void operator()(void *handle) const { unzClose(handle); }
};
using UnzHandle = std::unique_ptr<void, UnzCloser>;

platform::Error zipError(int code, const QString &description)
{
    return {kZipDomain, code, description};
}

platform::Result<UnzHandle> openArchive(const QString &path)
{
    // Refuses FIFOs and devices before minizip opens the path.
    platform::RegularFile regular(path);
    if (!regular.isOpen())
        return zipError(1, QStringLiteral("it cannot be opened (%1)").arg(regular.reason()));
    UnzHandle handle(unzOpen64(QFile::encodeName(path).constData()));
    if (!handle)
        return zipError(2, QStringLiteral("it is not a zip archive"));
    return handle;
}

struct EntryInfo
{
    QString name;
    unz_file_info64 info = {};
};

platform::Result<EntryInfo> currentEntry(unzFile zip)
{
    EntryInfo entry;
    // One byte more than the longest accepted name, for the terminator.
    char name[kMaxEntryNameBytes + 1] = {};
    if (unzGetCurrentFileInfo64(zip, &entry.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
        return zipError(3, QStringLiteral("damaged archive directory"));
    // minizip reports the stored length even when the buffer held only part of the name, so a
    // truncated name is caught here.
    if (entry.info.size_filename > kMaxEntryNameBytes)
        return zipError(4, QStringLiteral("entry name too long"));
    // The explicit length keeps an embedded NUL in the string, where isSafeName() can see and
    // refuse it; reading up to the terminator would hide the rest of the name.
    entry.name = QString::fromUtf8(name, qsizetype(entry.info.size_filename));
    return entry;
}

// Calls `visit` on every entry in archive order. Only the end of the list
// ends the walk: any other status means the directory is damaged, and the
// entries seen so far are not the archive.
platform::Result<void> forEachEntry(unzFile zip, const std::function<platform::Result<void>(const EntryInfo &)> &visit)
{
    // Going to the first entry restarts the walk, so one handle can be walked repeatedly.
    int status = unzGoToFirstFile(zip);
    for (; status == UNZ_OK; status = unzGoToNextFile(zip)) {
        const auto entry = currentEntry(zip);
        if (!entry)
            return entry.error();
        if (const auto visited = visit(*entry); !visited)
            return visited;
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        return zipError(3, QStringLiteral("damaged archive directory"));
    return platform::ResultOk();
}

// Accepts relative names with "/" between parts: "a/b.icc" and the folder "a/" pass, while "/a",
// "a//b", "a/../b" and "C:x" do not. The single empty part that a trailing slash leaves is dropped
// before the parts are tested.
bool isSafeName(const QString &name)
{
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(QChar(0)))
        return false;
    if (name.size() >= 2 && name[1] == u':')
        return false;
    QStringList parts = name.split(u'/');
    if (name.endsWith(u'/'))
        parts.removeLast();
    return std::none_of(parts.begin(), parts.end(),
                        [](const QString &part) { return part.isEmpty() || part == u"." || part == u".."; });
}

bool isPlainEntry(const unz_file_info64 &info)
{
    if (info.flag & kEncryptedFlag)
        return false;
    // The upper byte of `version` names the system that made the entry. Only for Unix are the
    // upper 16 bits of the external attributes read as a file mode; a symbolic link (mode 0120777)
    // is refused there, and type 0 means that none was recorded.
    if ((info.version >> 8) != kUnixHost)
        return true;
    const uLong type = (info.external_fa >> 16) & S_IFMT;
    return type == 0 || type == S_IFREG || type == S_IFDIR;
}

// Writes the archive's current entry to `target`, which must not exist yet: O_EXCL refuses an
// existing file. That also stops names which differ for the duplicate check but are one file on a
// case-insensitive file system.
platform::Result<void> writeEntry(unzFile zip, const QString &target, const QString &name, qint64 &budget)
{
    const int fd = ::open(QFile::encodeName(target).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return zipError(MVXZipArchive::CannotWrite, QStringLiteral("Cannot create %1: %2")
                                                        .arg(target, QString::fromLocal8Bit(std::strerror(errno))));
    QFile out;
    out.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return zipError(3, QStringLiteral("damaged entry \"%1\"").arg(name));
    char buffer[64 * 1024];
    int read = 0;
    while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0) {
        // Counts the bytes really unpacked, not the size the directory claims, and before writing,
        // so the block that exceeds the limit is not written. `budget` is shared by all entries of
        // one extraction: with 100 bytes left, an entry of 101 fails.
        budget -= read;
        if (budget < 0) {
            unzCloseCurrentFile(zip);
            return zipError(6, QStringLiteral("the archive expands beyond its size limit"));
        }
        if (out.write(buffer, read) != read) {
            unzCloseCurrentFile(zip);
            return zipError(MVXZipArchive::CannotWrite,
                            QStringLiteral("Cannot write %1: %2").arg(target, out.errorString()));
        }
    }
    const int closed = unzCloseCurrentFile(zip);
    // A negative count is a decompression error. A wrong checksum shows only when the entry is
    // closed after its last byte, so both values are tested.
    if (read < 0 || closed != UNZ_OK)
        return zipError(3, QStringLiteral("damaged entry \"%1\"").arg(name));
    return platform::ResultOk();
}

} // namespace

MVXZipArchive::MVXZipArchive(const QString &path) : _path(path) {}

// Names come back as stored, folders with their trailing slash, and without the checks of
// extractTo(). A damaged directory gives an error, not a partial list.
platform::Result<QStringList> MVXZipArchive::entryNames() const
{
    auto zip = openArchive(_path);
    if (!zip)
        return zip.error();
    QStringList names;
    const auto walked = forEachEntry(zip->get(), [&](const EntryInfo &entry) -> platform::Result<void> {
        names.append(entry.name);
        return platform::ResultOk();
    });
    if (!walked)
        return walked.error();
    return names;
}

platform::Result<void> MVXZipArchive::extractTo(const QString &destination) const
{
    return extractTo(destination, Limits());
}

platform::Result<void> MVXZipArchive::extractTo(const QString &destination, const Limits &limits) const
{
    auto zip = openArchive(_path);
    if (!zip)
        return zip.error();
    unzFile handle = zip->get();

    // Every entry is checked before the first byte is written.
    QSet<QString> seen;
    const auto checked = forEachEntry(handle, [&](const EntryInfo &entry) -> platform::Result<void> {
        if (!isSafeName(entry.name))
            return zipError(7, QStringLiteral("unsafe entry name \"%1\"").arg(entry.name));
        if (!isPlainEntry(entry.info))
            return zipError(8, QStringLiteral("entry \"%1\" is a link, a special file or encrypted").arg(entry.name));
        // Without the trailing slash, a file "a" and a folder "a/" count as the same entry.
        QString key = entry.name;
        if (key.endsWith(u'/'))
            key.chop(1);
        if (seen.contains(key))
            return zipError(9, QStringLiteral("entry \"%1\" appears twice").arg(entry.name));
        seen.insert(key);
        // Folders count too; exactly maxEntries entries pass.
        if (seen.size() > limits.maxEntries)
            return zipError(6, QStringLiteral("the archive has too many entries"));
        return platform::ResultOk();
    });
    if (!checked)
        return checked;

    qint64 budget = limits.maxTotalBytes;
    const QDir root(destination);
    return forEachEntry(handle, [&](const EntryInfo &entry) -> platform::Result<void> {
        const bool folder = entry.name.endsWith(u'/');
        const QString target = root.filePath(folder ? entry.name.chopped(1) : entry.name);
        // An archive need not list its folders, or may list them after their files, so the parent
        // folder is made for each file as well.
        if (!QDir().mkpath(folder ? target : QFileInfo(target).path()))
            return zipError(MVXZipArchive::CannotWrite,
                            QStringLiteral("Cannot create the folder of %1").arg(entry.name));
        if (folder)
            return platform::ResultOk();
        return writeEntry(handle, target, entry.name, budget);
    });
}
