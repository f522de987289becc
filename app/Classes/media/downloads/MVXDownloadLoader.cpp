#include "MVXDownloadLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryDir>

namespace {

constexpr int kTimeoutMs = 60000;
// Media packages are a few megabytes of profiles; a body far larger is refused.
constexpr qint64 kMaxBodyBytes = qint64(512) * 1024 * 1024;

} // namespace

MVXDownloadLoader::MVXDownloadLoader(const QString &fileName, QObject *parent)
    : QObject(parent), _fileName(fileName), _network(new QNetworkAccessManager(this)),
      _downloadProgress(new MVXProgress(this))
{
}

MVXDownloadLoader::~MVXDownloadLoader()
{
    _finished = true;
    for (QNetworkReply *reply : _downloads.keys())
        reply->abort();
}

bool MVXDownloadLoader::startDownload(const QUrl &url, const PackagePlistEntry &entry, const QString &description)
{
    if (!_idleCheckQueued) {
        // Downloads are added one by one; if none of them could start, the
        // loader must still finish, after the caller has added them all.
        _idleCheckQueued = true;
        QMetaObject::invokeMethod(this, &MVXDownloadLoader::finishIfIdle, Qt::QueuedConnection);
    }
    if (_finished || !url.isValid() || url.isRelative())
        return false;
    auto download = std::make_shared<Download>(entry, description);
    download->folder = std::make_unique<QTemporaryDir>();
    if (!download->folder->isValid())
        return false;
    download->file = std::make_unique<QFile>(QDir(download->folder->path()).filePath(_fileName));
    if (!download->file->open(QIODevice::WriteOnly))
        return false;

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = _network->get(request);
    _downloads.insert(reply, download);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readAvailable(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    return true;
}

void MVXDownloadLoader::readAvailable(QNetworkReply *reply)
{
    const auto download = _downloads.value(reply);
    if (_finished || !download || download->failed)
        return;
    if (download->received == 0) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        download->expected = length.isValid() ? length.toLongLong() : -1;
    }
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    download->received += data.size();
    if (download->received > kMaxBodyBytes || download->file->write(data) != data.size()) {
        download->failed = true;
        download->failure = download->received > kMaxBodyBytes
                                ? QCoreApplication::translate("MVXDownloadLoader", "The download is too large.")
                                : download->file->errorString();
        reply->abort();
        return;
    }
    dataWritten(*download, data.size());
}

void MVXDownloadLoader::replyFinished(QNetworkReply *reply)
{
    reply->deleteLater();
    const auto download = _downloads.value(reply);
    if (_finished || !download)
        return;
    readAvailable(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString failure = download->failure;
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    if (failure.isEmpty() && status != 200) {
        failure = QCoreApplication::translate("MVXDownloadLoader", "The server answered %1 %2.")
                      .arg(status)
                      .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    }
    download->file->close();
    if (failure.isEmpty())
        downloadFinished(*download, download->file->fileName());
    else
        downloadFailed(failure);
    _downloads.remove(reply);
    finishIfIdle();
}

void MVXDownloadLoader::finishIfIdle()
{
    if (_finished || !_downloads.isEmpty())
        return;
    _finished = true;
    _downloadProgress->setCompletedUnitCount(_downloadProgress->totalUnitCount());
    allDownloadsCompleted();
}
