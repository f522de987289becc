// libFuzzer entry: bytes from outside as a zip archive (a downloaded media package, a dropped
// file). Its entries are listed and it is extracted into a fresh folder under small caps;
// whatever the archive holds, nothing may appear beside that folder and no link inside it.
#include "media/files/MVXZipArchive.h"

#include "FuzzSupport.h"
#include "ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using Kind = ZipEntry::Kind;

fuzz::Folder *folder = nullptr;

QList<QByteArray> seeds()
{
    const QList<QList<ZipEntry>> archives = {
        {{"Paper.mediapkg/", {}, Kind::Folder},
         {"Paper.mediapkg/media.xml", "<media-types/>"},
         {"Paper.mediapkg/Profiles/p.icc", "ICC"}},
        {{"Paper.mediapkg/media.xml", "<media-types/>"}, {"../escape.txt", "out"}},
        {{"Paper.mediapkg/link", "/etc", Kind::Symlink}},
        {{"Paper.mediapkg/big.bin", "x", Kind::File, 2 * 1024 * 1024}},
    };
    QTemporaryDir scratch;
    QList<QByteArray> all;
    for (const QList<ZipEntry> &entries : archives) {
        const QString path = scratch.filePath(QStringLiteral("seed.zip"));
        QFile file(path);
        if (writeZip(path, entries) && file.open(QIODevice::ReadOnly))
            all.append(file.readAll());
        QFile::remove(path);
    }
    return all;
}

// Nothing but the archive and the extraction folder beside each other, and no link in the folder.
bool staysInside(const QString &archive, const QString &out)
{
    const QStringList beside = QDir(folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    if (beside.size() != 2 || !beside.contains(QFileInfo(archive).fileName()) || !beside.contains(QFileInfo(out).fileName()))
        return false;
    QDirIterator it(out, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (it.nextFileInfo().isSymLink())
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::setUp(seeds);
    folder = new fuzz::Folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString archive = folder->holdOnly(QStringLiteral("archive.zip"), fuzz::bytesOf(data, size));
    const QString out = QDir(folder->path()).filePath(QStringLiteral("out"));
    if (archive.isEmpty() || !QDir().mkdir(out))
        return 0;
    const MVXZipArchive zip(archive);
    (void)zip.entryNames();
    (void)zip.extractTo(out, {1024 * 1024, 64});
    if (!staysInside(archive, out))
        std::abort();
    return 0;
}
