/*
 * Writes archives through minizip, one entry after another, and can alter a finished archive on
 * disk. zipBytes() chains these steps on a temporary file: write, damage one directory record if
 * asked, read back.
 */
#include "ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <minizip/zip.h>

#include <sys/stat.h>

namespace {

// Stored in the high byte of the version-made-by field, it tells unpackers that the upper 16 bits
// of the external attributes hold a Unix mode, which is how a symlink is recognised.
constexpr uLong kUnixHost = 3;

bool writeEntry(zipFile zip, const ZipEntry &entry)
{
    zip_fileinfo info = {};
    uLong mode = S_IFREG | 0644;
    if (entry.kind == ZipEntry::Kind::Folder)
        mode = S_IFDIR | 0755;
    else if (entry.kind == ZipEntry::Kind::Symlink)
        mode = S_IFLNK | 0777;
    info.external_fa = mode << 16;
    if (zipOpenNewFileInZip4(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                             Z_BEST_SPEED, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                             (kUnixHost << 8) | 20, 0) != ZIP_OK)
        return false;
    bool ok = entry.data.isEmpty() ||
              zipWriteInFileInZip(zip, entry.data.constData(), unsigned(entry.data.size())) == ZIP_OK;
    const QByteArray zeros(1 << 20, '\0');
    // Zeros are fed in pieces of at most 1 MiB, so memory use does not grow with zeroBytes: 2.5
    // MiB goes out as 1, 1 and 0.5.
    for (qint64 left = entry.zeroBytes; ok && left > 0; left -= zeros.size()) {
        const auto chunk = unsigned(std::min<qint64>(left, zeros.size()));
        ok = zipWriteInFileInZip(zip, zeros.constData(), chunk) == ZIP_OK;
    }
    return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

} // namespace

bool writeZip(const QString &path, const QList<ZipEntry> &entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const ZipEntry &entry : entries)
        ok = ok && writeEntry(zip, entry);
    // zipClose() stands first so that it runs, and releases the handle, even after a failed entry.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

bool damageDirectoryEntry(const QString &path, int index)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    static const QByteArray signature("PK\x01\x02", 4);
    qsizetype at = -1;
    // Index 0 stops at the first signature; an index beyond the last record returns false with the
    // file unchanged.
    for (int i = 0; i <= index; ++i) {
        at = bytes.indexOf(signature, at + 1);
        if (at < 0)
            return false;
    }
    // One byte is replaced and the length stays the same, so writing from the start covers the
    // whole file.
    bytes[at + 3] = '\x7f';
    return file.seek(0) && file.write(bytes) == bytes.size();
}

QByteArray zipBytes(const QList<ZipEntry> &entries, int damaged)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("archive.zip"));
    if (!writeZip(path, entries) || (damaged >= 0 && !damageDirectoryEntry(path, damaged)))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
