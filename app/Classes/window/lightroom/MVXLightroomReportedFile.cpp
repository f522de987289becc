/*
 * Decides which path an import uses for a file the plug-in reported. place checks the path's form
 * first, then opens the file and tests that it decodes; a failed check logs its reason and yields
 * no path. A file that passes is used where it is or goes through copyInto, which reads from the
 * descriptor already open.
 */
#include "window/lightroom/MVXLightroomReportedFile.h"

#include "document/image/MVXImageFileCheck.h"
#include "media/files/MVXUniqueFile.h"

#include "platform/Log.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

std::optional<QString> refused(const QString &path, const char *why)
{
    qCWarning(lcFolvio, "Lightroom bridge: reported file %s refused: %s", qUtf8Printable(path), why);
    return std::nullopt;
}

// The permission bits of the open file `fd`; none readable by others when they
// cannot be read.
int permissionsOf(int fd)
{
    struct stat status = {};
    return ::fstat(fd, &status) == 0 ? int(status.st_mode & 0777) : 0600;
}

// Copies the open `source` into `folder`; the copy's path, or none. The copy
// is readable by no one the source was not readable by.
std::optional<QString> copyInto(platform::RegularFile &source, const QString &name, const QString &folder)
{
    platform::Result<MVXUniqueFile::Created> created =
        MVXUniqueFile::create(folder, name, permissionsOf(source.fd()));
    if (!created) {
        qCWarning(lcFolvio, "Lightroom bridge: %s", qUtf8Printable(created.error().toString()));
        return std::nullopt;
    }
    QFile input;
    // With AutoCloseHandle, input closes this descriptor itself, so source has to give it up here;
    // permissionsOf needed it before that.
    bool copied = input.open(source.release(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    QFile &output = *created->file;
    // Works in blocks of 1 MiB, so a large file is not held whole in memory. An empty block before
    // the end, or a short write, counts as failure.
    while (copied && !input.atEnd()) {
        const QByteArray block = input.read(1 << 20);
        copied = !block.isEmpty() && output.write(block) == block.size();
    }
    // QFile buffers writes, so an error such as a full disk may show only at the flush.
    copied = copied && output.flush();
    output.close();
    if (!copied) {
        qCWarning(lcFolvio, "Lightroom bridge: could not copy %s into %s", qUtf8Printable(name),
                  qUtf8Printable(folder));
        QFile::remove(created->path);
        return std::nullopt;
    }
    return created->path;
}

} // namespace

std::optional<QString> MVXLightroomReportedFile::place(const QString &reportedPath, const QString &downloadFolder)
{
    const QFileInfo info(reportedPath);
    if (!info.isAbsolute())
        return refused(reportedPath, "not an absolute path");
    if (info.isSymLink())
        return refused(reportedPath, "a link");
    platform::RegularFile file(reportedPath);
    if (!file.isOpen())
        return refused(reportedPath, qUtf8Printable(file.reason()));
    if (!MVXImageFileCheck::decodesAsImageOrPDF(reportedPath))
        return refused(reportedPath, "neither an image nor a PDF");

    // Only the immediate parent counts: with the folder /a, the file /a/b/c.jpg has the parent
    // /a/b and is copied.
    if (info.canonicalPath() == QFileInfo(downloadFolder).canonicalFilePath())
        return reportedPath;
    return copyInto(file, info.fileName(), downloadFolder).value_or(reportedPath);
}
