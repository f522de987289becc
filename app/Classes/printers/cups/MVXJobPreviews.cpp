/*
 * Keeps one image file per print job in a folder under the cache location: writing prepares the
 * folder and stores a PNG, pruning deletes files whose job id the caller no longer passes. The
 * file name links the two, so the name built in previewPathForJob and the pattern in
 * deleteUnusedPreviews must change together.
 */
#include "printers/cups/MVXJobPreviews.h"

#include "printers/support/MVXPrintersLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace MVXJobPreviews {

QString tempDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/JobPreviews");
}

QString previewPathForJob(int jobId)
{
    return tempDirectory() + QStringLiteral("/%1.png").arg(jobId);
}

QString writePreviewForJob(const QImage &image, int jobId)
{
    const QString folder = tempDirectory();
    // mkpath also succeeds on a folder that exists, so the link test and the permissions apply on
    // every write.
    if (!QDir().mkpath(folder) || QFileInfo(folder).isSymLink()
        || !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        qCWarning(lcPrinters, "createDirectoryAtURL:%s failed: cannot make a private folder",
                  qUtf8Printable(folder));
        return {};
    }
    const QString path = previewPathForJob(jobId);
    QSaveFile file(path);
    // The file takes its final name at commit; a failure leaves an earlier preview of the job as
    // it was.
    if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
        qCWarning(lcPrinters, "writeToURL:%s failed", qUtf8Printable(path));
        return {};
    }
    return path;
}

void deleteUnusedPreviews(const QSet<int> &jobIds)
{
    // At most nine digits keep the id within int: 999999999 is below 2147483647.
    static const QRegularExpression previewName(QStringLiteral("^([0-9]{1,9})\\.png$"));
    const QDir folder(tempDirectory());
    if (!folder.exists()) {
        qCWarning(lcPrinters, "contentsOfDirectoryAtURL:%s failed: no such folder", qUtf8Printable(folder.path()));
        return;
    }
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QRegularExpressionMatch match = previewName.match(entry.fileName());
        // With jobIds holding 42, "42.png" stays and "7.png" goes.
        if (!match.hasMatch() || entry.isSymLink() || jobIds.contains(match.captured(1).toInt()))
            continue;
        if (!QFile::remove(entry.filePath()))
            qCWarning(lcPrinters, "removeItemAtURL:%s failed: cannot delete", qUtf8Printable(entry.filePath()));
    }
}

} // namespace MVXJobPreviews
