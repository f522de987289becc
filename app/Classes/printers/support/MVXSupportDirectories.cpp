/*
 * Finds the support folders from the standard data locations and reads files from disk under a
 * size cap. fileInside() turns a name into a canonical path, and readFile() takes a path as it is,
 * without checking which folder it lies in. A name that comes from another file therefore has to
 * pass through fileInside() first.
 */
#include "MVXSupportDirectories.h"

#include "printers/support/MVXPrintersLog.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kFolderName = QStringLiteral("Folvio");
const QString kFileErrorDomain = QStringLiteral("folvio.printers.file");

enum FileErrorCode { CannotOpen = 1, NotRegularFile, TooLarge, ReadFailed };

platform::Error fileError(FileErrorCode code, const QString &path, const QString &reason)
{
    return {kFileErrorDomain, code, QStringLiteral("%1: %2").arg(path, reason)};
}

} // namespace

QStringList MVXSupportDirectories::all()
{
    QStringList folders;
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
        const QString folder = QDir(data).filePath(kFolderName);
        // A data folder listed twice gives one entry, at its first place, so the search order
        // holds.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString MVXSupportDirectories::defaultSupportDirectory()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kFolderName);
}

QString MVXSupportDirectories::ensureUserDirectory()
{
    const QString folder = defaultSupportDirectory();
    if (!QDir().mkpath(folder))
        qCWarning(lcPrinters, "Cannot create the support folder %s", qPrintable(folder));
    return folder;
}

std::optional<QString> MVXSupportDirectories::fileInside(const QString &folder, const QString &name)
{
    // Both paths are made canonical, so that the prefix test below compares real locations. A
    // folder that does not exist gives an empty path.
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty() || name.isEmpty())
        return std::nullopt;
    if (QDir::isAbsolutePath(name)) {
        qCWarning(lcPrinters, "Refused file name %s: absolute, outside %s", qPrintable(name), qPrintable(root));
        return std::nullopt;
    }
    const QString resolved = QFileInfo(QDir(root).filePath(name)).canonicalFilePath();
    if (resolved.isEmpty())
        return std::nullopt;
    // The slash matters: with root "/d/Folvio", "/d/Folvio2/x" would pass a bare prefix test. The
    // root itself (name ".") is refused too.
    if (!resolved.startsWith(root + QLatin1Char('/'))) {
        qCWarning(lcPrinters, "Refused file name %s: it leads outside %s", qPrintable(name), qPrintable(root));
        return std::nullopt;
    }
    return resolved;
}

platform::Result<QByteArray> MVXSupportDirectories::readFile(const QString &path, qint64 maxBytes)
{
    const platform::RegularFile regular(path);
    if (!regular.isOpen()) {
        const FileErrorCode code =
            regular.failure() == platform::RegularFile::Failure::NotRegularFile ? NotRegularFile : CannotOpen;
        return fileError(code, path, regular.reason());
    }
    if (regular.size() > maxBytes)
        return fileError(TooLarge, path, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    QFile file;
    // The descriptor stays with `regular`, so closing `file` must not close it.
    if (!file.open(regular.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return fileError(ReadFailed, path, file.errorString());
    // As much as the file holds, plus one byte: the buffer is as small as the file, not as large
    // as the cap. A file that grew since fstat is read on to one byte past the cap, so that it is
    // still refused when it grew beyond it.
    QByteArray data = file.read(std::min(regular.size(), maxBytes) + 1);
    // With size 100 and cap 1000 the first read asks for 101 bytes. If 101 come, the file has
    // grown, and this read asks for 900 more, 1001 in total.
    if (data.size() > regular.size() && data.size() <= maxBytes)
        data += file.read(maxBytes + 1 - data.size());
    // A failed read gives an empty or short array, which would otherwise pass for the contents.
    if (file.error() != QFileDevice::NoError)
        return fileError(ReadFailed, path, file.errorString());
    if (data.size() > maxBytes)
        return fileError(TooLarge, path, QStringLiteral("larger than %1 bytes").arg(maxBytes));
    return data;
}
