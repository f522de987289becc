/*
 * Downloads package archives and passes each complete one to the unzip handler, while turning
 * received bytes into progress units. addDownload() adds a fixed share to the total for each
 * download that starts, and dataWritten() fills that share block by block. Failures to start, to
 * download or to install go through reportError(), and the others carry on. The completion handler
 * runs once after the last download has ended, whether or not there were errors.
 */
#include "MVXPackageLoader.h"

#include "MVXDownloadFailure.h"

#include "media/manager/MVXMediaPackageManager.h"

#include <QCoreApplication>

namespace {

// Falls back to the identifier so that a message still names the package when its name is empty.
QString packageName(const PackagePlistEntry &entry)
{
    return QCoreApplication::translate("MVXPackageLoader", "The media package \"%1\"")
        .arg(entry.name().isEmpty() ? entry.identifier() : entry.name());
}

} // namespace

MVXPackageLoader::MVXPackageLoader(UnzipHandler unzipHandler, ErrorHandler errorHandler,
                                   CompletionHandler completionHandler, MVXProgress *parentProgress, QObject *parent)
    : MVXDownloadLoader(QStringLiteral("package.zip"), parent), _unzipHandler(std::move(unzipHandler)),
      _errorHandler(std::move(errorHandler)), _completionHandler(std::move(completionHandler)),
      _parentProgress(parentProgress)
{
}

void MVXPackageLoader::addDownload(const QUrl &url, const PackagePlistEntry &entry)
{
    const QString description =
        QCoreApplication::translate("MVXPackageLoader", "Loading media package \"%1\"").arg(entry.description());
    if (!startDownload(url, entry, description)) {
        reportError(QCoreApplication::translate("MVXPackageLoader",
                                                "%1 cannot be downloaded: the media server's list gives it no "
                                                "address the media server has.")
                        .arg(packageName(entry)));
        return;
    }
    // Equal shares whatever the archive size: three started downloads make a total of 30,000,000
    // units.
    downloadProgress().setTotalUnitCount(downloadProgress().totalUnitCount() + kUnitsPerDownload);
}

void MVXPackageLoader::dataWritten(Download &download, qint64 bytes)
{
    // The base class adds the block to `received` before this call, so the two are equal only for
    // the first block; the description is therefore set once per download.
    if (download.received == bytes && _parentProgress)
        _parentProgress->setLocalizedDescription(download.description);
    // Without a size from the server there is nothing to scale by; a size that
    // was too small must not count past this download's share.
    if (download.expected <= 0)
        return;
    // Adds the difference of two scaled running totals, so that rounding losses do not pile up.
    // With 3 bytes expected and blocks of 1 byte, the steps are 3,333,333, 3,333,333 and
    // 3,333,334, together exactly one share.
    const qint64 before = std::min(kUnitsPerDownload, (download.received - bytes) * kUnitsPerDownload / download.expected);
    const qint64 after = std::min(kUnitsPerDownload, download.received * kUnitsPerDownload / download.expected);
    downloadProgress().setCompletedUnitCount(downloadProgress().completedUnitCount() + after - before);
}

void MVXPackageLoader::downloadFinished(const Download &download, const QString &filePath)
{
    if (!_unzipHandler)
        return;
    // The archive's temporary folder goes when the base class drops this download right after the
    // call, so the handler must be done with the file when it returns.
    const auto installed = _unzipHandler(download.entry, filePath);
    if (installed)
        return;
    // Errors of the package domain concern the downloaded package, so the message names the server
    // and its setting; for others only the cause is given.
    if (installed.error().domain == MVXMediaPackageManager::PackageErrorDomain) {
        reportError(MVXDownloadFailure::installMessage(packageName(download.entry), download.url,
                                                       installed.error().description,
                                                       MVXMediaPackageManager::MVXPreferencesMediaServer));
    } else {
        reportError(QCoreApplication::translate("MVXPackageLoader", "%1 could not be installed: %2")
                        .arg(packageName(download.entry), installed.error().description));
    }
}

void MVXPackageLoader::downloadFailed(const Download &download, const platform::Error &error)
{
    reportError(MVXDownloadFailure::downloadMessage(packageName(download.entry), download.url, error,
                                                    MVXMediaPackageManager::MVXPreferencesMediaServer));
}

void MVXPackageLoader::allDownloadsCompleted()
{
    if (_completionHandler)
        _completionHandler();
}

void MVXPackageLoader::reportError(const QString &message)
{
    if (_errorHandler)
        _errorHandler(message);
}
