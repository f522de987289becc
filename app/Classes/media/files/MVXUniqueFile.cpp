/*
 * Turns a suggested name into a plain one and creates a new file under it. create() cleans the
 * name, then walks through the candidates "a.icc", "a_1.icc" and so on, letting the open call
 * itself decide whether a name is free. The caller receives the open file together with its path.
 */
#include "MVXUniqueFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxTries = 10000;
// With the longest counter, "_9999", a name reaches 205 bytes, below the 255 that common file
// systems allow.
constexpr qsizetype kMaxNameBytes = 200;
// Longer text after the last dot is part of the name, not a type.
constexpr qsizetype kMaxExtensionBytes = 16;

// `text` cut at its end, whole characters at a time, to at most `bytes` bytes
// of UTF-8.
QString cutToBytes(QString text, qsizetype bytes)
{
    // A character outside the basic plane is two QChars; both go together, so no half of a pair is
    // left.
    while (text.toUtf8().size() > bytes)
        text.chop(text.size() >= 2 && text.back().isLowSurrogate() ? 2 : 1);
    return text;
}

} // namespace

QString MVXUniqueFile::sanitizedFileName(const QString &suggested, const QString &fallback)
{
    QString name = suggested;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    name = name.mid(slash + 1);
    name.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    name = name.trimmed();
    // Names made only of dots, such as "..", end up empty here and give way to the fallback.
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.toUtf8().size() > kMaxNameBytes) {
        // The stem is shortened: the extension says what the file is (profile
        // folders are scanned for "*.icc", pictures are opened by theirs).
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot > 0 ? name.mid(dot) : QString();
        const qsizetype extensionBytes = extension.toUtf8().size();
        // The size includes the dot, so a bare trailing dot is no extension. For 300 letters and
        // ".icc", the stem is cut to 196 bytes and the result has 200.
        if (extensionBytes > 1 && extensionBytes <= kMaxExtensionBytes + 1)
            name = cutToBytes(name.left(dot), kMaxNameBytes - extensionBytes).trimmed() + extension;
        else
            name = cutToBytes(name, kMaxNameBytes);
    }
    // Removing leading dots can uncover a space, as in ". a".
    name = name.trimmed();
    return name.isEmpty() ? fallback : name;
}

QString MVXUniqueFile::candidateName(const QString &fileName, int counter)
{
    if (counter == 0)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at position 0 starts no extension. Only the last dot counts: "a.tar.gz" with counter 1
    // becomes "a.tar_1.gz".
    if (dot <= 0)
        return QStringLiteral("%1_%2").arg(fileName).arg(counter);
    return QStringLiteral("%1_%2.%3").arg(fileName.left(dot)).arg(counter).arg(fileName.mid(dot + 1));
}

platform::Result<MVXUniqueFile::Created> MVXUniqueFile::create(const QString &folder, const QString &fileName,
                                                               int permissions)
{
    const QString name = sanitizedFileName(fileName, QStringLiteral("download"));
    for (int counter = 0; counter < kMaxTries; ++counter) {
        const QString path = QDir(folder).filePath(candidateName(name, counter));
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(permissions & 0777));
        // O_EXCL makes the check and the creation one step. Only a taken name moves on to the next
        // candidate; other errors, such as a missing folder, would meet each candidate alike.
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            return platform::Error{QStringLiteral("folvio.media.file"), errno,
                                   QStringLiteral("Cannot create %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)))};
        }
        auto file = std::make_unique<QFile>();
        if (!file->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            // Removes the empty file just created, so that a failure does not leave the name
            // taken.
            QFile::remove(path);
            return platform::Error{QStringLiteral("folvio.media.file"), 0, file->errorString()};
        }
        return Created{path, std::move(file)};
    }
    return platform::Error{QStringLiteral("folvio.media.file"), EEXIST,
                           QStringLiteral("No free file name for %1 in %2").arg(name, folder)};
}
