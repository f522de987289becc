#include "MVXDownloadLoader.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// Media packages are a few megabytes of profiles; a body far larger is
// refused, and a server silent this long has stopped. The media server may
// be the packages the program brings.
MVXURLDownload::Limits packageLimits()
{
    MVXURLDownload::Limits limits;
    limits.maximumBytes = qint64(512) * 1024 * 1024;
    limits.stallTimeoutMs = 60000;
    limits.localFiles = true;
    return limits;
}

} // namespace

MVXDownloadLoader::MVXDownloadLoader(const QString &fileName, QObject *parent)
    : QObject(parent), _fileName(fileName), _downloadProgress(new MVXProgress(this))
{
}

MVXDownloadLoader::~MVXDownloadLoader()
{
    // Ended before their folders go, without a report.
    for (const Download &download : _downloads)
        delete download.download;
}

bool MVXDownloadLoader::startDownload(const QUrl &url, const PackagePlistEntry &entry, const QString &description)
{
    if (!_idleCheckQueued) {
        // Downloads are added one by one; if none of them could start, the
        // loader must still finish, after the caller has added them all.
        _idleCheckQueued = true;
        QMetaObject::invokeMethod(this, &MVXDownloadLoader::finishIfIdle, Qt::QueuedConnection);
    }
    if (_finished || !MVXURLDownload::isAllowedLink(url, packageLimits()))
        return false;
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid())
        return false;
    const QString path = QDir(folder->path()).filePath(_fileName);
    const auto it = _downloads.emplace(_downloads.end(), entry, url, description);
    it->folder = std::move(folder);
    it->download = new MVXURLDownload(url, path, packageLimits(), this);
    connect(it->download, &MVXURLDownload::responded, this,
            [it](qint64 expectedBytes) { it->expected = expectedBytes; });
    connect(it->download, &MVXURLDownload::progressed, this, [this, it](qint64 receivedBytes) {
        const qint64 bytes = receivedBytes - it->received;
        it->received = receivedBytes;
        dataWritten(*it, bytes);
    });
    connect(it->download, &MVXURLDownload::finished, this, [this, it] { downloadEnded(it); });
    it->download->start();
    return true;
}

void MVXDownloadLoader::downloadEnded(std::list<Download>::iterator download)
{
    const platform::Result<QString> written = download->download->result();
    if (written)
        downloadFinished(*download, written.value());
    else
        downloadFailed(*download, written.error());
    // Not from inside the download's own signal.
    download->download->disconnect(this);
    download->download->deleteLater();
    _downloads.erase(download);
    finishIfIdle();
}

void MVXDownloadLoader::finishIfIdle()
{
    if (_finished || !_downloads.empty())
        return;
    _finished = true;
    _downloadProgress->setCompletedUnitCount(_downloadProgress->totalUnitCount());
    allDownloadsCompleted();
}
