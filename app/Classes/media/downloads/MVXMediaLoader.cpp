/*
 * Gathers media by vendor from the downloaded media XML files of several packages. addDownload()
 * hands each link to the base class, which calls back here as downloads end; the builder turns
 * each complete file into media, and these collect in _loadedMediaXMLs until the completion
 * handler receives the whole map. Links that cannot start and downloads that fail share one
 * warning flag, so only the first problem is reported.
 */
#include "MVXMediaLoader.h"

#include "MVXDownloadFailure.h"

#include "media/manager/MVXMediaPackageManager.h"
#include "media/packages/MVXMediaPackage.h"

#include <QCoreApplication>
#include <QFileInfo>

MVXMediaLoader::MVXMediaLoader(MediaBuilder builder, ErrorHandler errorHandler, CompletionHandler completionHandler,
                               QObject *parent)
    : MVXDownloadLoader(QStringLiteral("media.xml"), parent), _builder(std::move(builder)),
      _errorHandler(std::move(errorHandler)), _completionHandler(std::move(completionHandler))
{
}

void MVXMediaLoader::addDownload(const QUrl &url, const PackagePlistEntry &entry)
{
    if (!startDownload(url, entry, entry.description())) {
        reportOnce(QCoreApplication::translate("MVXMediaLoader",
                                               "The media of the package \"%1\" cannot be downloaded: the media "
                                               "server's list gives them no address the media server has.")
                       .arg(entry.name().isEmpty() ? entry.identifier() : entry.name()));
        return;
    }
    // Counts only downloads that started, one unit each, since only these can complete later.
    downloadProgress().setTotalUnitCount(downloadProgress().totalUnitCount() + 1);
}

void MVXMediaLoader::downloadFinished(const Download &download, const QString &filePath)
{
    // A failed download adds no unit here; the base class fills the count up to the total once the
    // last one has ended.
    downloadProgress().setCompletedUnitCount(downloadProgress().completedUnitCount() + 1);
    if (!_builder)
        return;
    // The package is opened by folder and file name, so the path is split; the folder is the
    // temporary one of this download.
    const QFileInfo file(filePath);
    MVXMediaPackage package(file.path(), file.fileName());
    const auto byVendor = _builder(package, download.entry);
    // Appends rather than replaces: if two packages each bring two media of one vendor, its list
    // holds four, in the order the downloads ended.
    for (auto it = byVendor.begin(); it != byVendor.end(); ++it)
        _loadedMediaXMLs[it.key()].append(it.value());
}

void MVXMediaLoader::downloadFailed(const Download &download, const platform::Error &error)
{
    const QString what = QCoreApplication::translate("MVXMediaLoader", "The media of the package \"%1\"")
                             .arg(download.entry.name().isEmpty() ? download.entry.identifier()
                                                                  : download.entry.name());
    reportOnce(MVXDownloadFailure::downloadMessage(what, download.url, error,
                                                   MVXMediaPackageManager::MVXPreferencesMediaServer));
}

// Also reached when no download could start; the map is then empty.
void MVXMediaLoader::allDownloadsCompleted()
{
    if (_completionHandler)
        _completionHandler(_loadedMediaXMLs);
}

void MVXMediaLoader::reportOnce(const QString &message)
{
    if (_didShowWarning)
        return;
    // Set before the handler runs, and even when there is none, so a handler installed later does
    // not get a second message.
    _didShowWarning = true;
    if (_errorHandler)
        _errorHandler(message);
}
