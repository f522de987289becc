#include "MVXDownloadThread.h"

#include "media/files/MVXUniqueFile.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kDomain = QStringLiteral("folvio.download");
// The stand-in size while the server gives none: the percentage then grows by
// one per thousand bytes.
constexpr qint64 kUnknownLength = 100000;
constexpr qint64 kFallbackDivisor = 10000;
// Images dropped as links; anything far larger is not one.
constexpr qint64 kMaxImageBytes = qint64(512) * 1024 * 1024;
// The static image server of the photo-sharing service.
const QString kFlickrImageHost = QStringLiteral("staticflickr.com");

platform::Error downloadError(int code, const QString &description)
{
    return {kDomain, code, description};
}

// Why `reply` is not a complete download, or nullopt when it is one.
std::optional<platform::Error> failureOf(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 || (status == 200 && reply.error() != QNetworkReply::NoError))
        return downloadError(int(reply.error()), reply.errorString());
    if (status != 200) {
        return downloadError(status, QCoreApplication::translate("MVXDownloadThread", "The server answered %1 %2.")
                                         .arg(status)
                                         .arg(reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    }
    return std::nullopt;
}

void post(const QString &name, QObject *object, const QVariantMap &userInfo = {})
{
    auto send = [name, object, userInfo] { platform::NotificationCenter::defaultCenter().post(name, object, userInfo); };
    // The notification centre lives on the GUI thread; posts from a worker
    // are queued there in order.
    if (platform::isMainThread())
        send();
    else
        platform::performAfterDelay(send, 0);
}

} // namespace

MVXDownloadThread::MVXDownloadThread(QObject *parent) : QThread(parent)
{
    setObjectName(QStringLiteral("MVXDownloadThread"));
}

MVXDownloadThread::~MVXDownloadThread()
{
    wait();
}

void MVXDownloadThread::startDownload(const QUrl &url, const QString &destination, MVXDownloadDelegate *delegate)
{
    if (!url.isValid() || url.isRelative() || isRunning())
        return;
    _url = url;
    _destinationURL = destination;
    _delegate = delegate;
    _isDone = false;
    _error.reset();
    _filename.clear();
    _expectedLoadingLength = 0;
    _currentLoadingLength = 0;
    start();
}

void MVXDownloadThread::run()
{
    QNetworkAccessManager network;
    QNetworkRequest request(_url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = network.get(request);
    if (_delegate)
        _delegate->downloadDidBegin(*this);

    const bool intoFolder = QFileInfo(_destinationURL).isDir();
    std::unique_ptr<QFileDevice> file;
    QString filePath;
    QEventLoop loop;
    const auto fail = [&](const platform::Error &error) {
        if (!_error)
            _error = error;
        reply->abort();
    };
    const auto openFile = [&]() -> bool {
        if (!intoFolder) {
            auto replacing = std::make_unique<QSaveFile>(_destinationURL);
            if (!replacing->open(QIODevice::WriteOnly)) {
                fail(downloadError(1, replacing->errorString()));
                return false;
            }
            filePath = _destinationURL;
            file = std::move(replacing);
        } else {
            auto created = MVXUniqueFile::create(_destinationURL, suggestedFileName(*reply));
            if (!created) {
                fail(created.error());
                return false;
            }
            filePath = created->path;
            file = std::move(created.value().file);
        }
        return true;
    };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        _expectedLoadingLength = length.isValid() && length.toLongLong() >= 0 ? length.toLongLong() : kUnknownLength;
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // An error page is never written.
        if (_error || failureOf(*reply))
            return;
        const QByteArray data = reply->readAll();
        if ((!file && !openFile()) || file->write(data) != data.size()) {
            fail(downloadError(1, file ? file->errorString() : QString()));
            return;
        }
        _currentLoadingLength += data.size();
        const double divisor = double(_expectedLoadingLength > 0 ? _expectedLoadingLength : kFallbackDivisor);
        if (_delegate)
            _delegate->downloadDidProgress(*this, double(_currentLoadingLength) / divisor * 100.0);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();

    if (!_error)
        _error = failureOf(*reply);
    if (!_error && !file)
        openFile();
    if (!_error) {
        auto *replacing = dynamic_cast<QSaveFile *>(file.get());
        if (replacing ? !replacing->commit() : !file->flush())
            _error = downloadError(1, file->errorString());
    }
    if (_error) {
        if (file && !dynamic_cast<QSaveFile *>(file.get()))
            QFile::remove(filePath);
        delete reply;
        if (_delegate)
            _delegate->downloadFailed(*this, *_error);
        return;
    }
    _filename = filePath;
    if (!dynamic_cast<QSaveFile *>(file.get()))
        file->close();
    delete reply;
    _isDone = true;
    if (_delegate)
        _delegate->downloadFinished(*this);
}

QString MVXDownloadThread::downloadDestination()
{
    QString folder;
    const auto read = [&folder] {
        folder = platform::UserDefaults::standard().stringValue(MVXPreferencesFolvioICDownloadPath);
    };
    platform::performOnMainThreadAndWait(read);
    if (folder.isEmpty()) {
        folder = QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                     .filePath(QCoreApplication::translate("MVXDownloadThread", "Folvio IC Temporary Storage"));
    }
    QDir().mkpath(folder);
    return folder;
}

std::optional<QString> MVXDownloadThread::downloadURLToImagePath(const QUrl &url)
{
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    QNetworkAccessManager network;
    QNetworkReply *reply = network.get(QNetworkRequest(url));
    std::unique_ptr<QNetworkReply> owner(reply);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [reply](qint64 received, qint64) {
        if (received > kMaxImageBytes)
            reply->abort();
    });
    if (!reply->isFinished())
        loop.exec();
    if (failureOf(*reply))
        return std::nullopt;
    const QByteArray data = reply->readAll();
    auto created = MVXUniqueFile::create(downloadDestination(), suggestedFileName(*reply));
    if (!created)
        return std::nullopt;
    QFile &file = *created->file;
    if (file.write(data) != data.size() || !file.flush()) {
        QFile::remove(created->path);
        return std::nullopt;
    }
    return created->path;
}

QStringList MVXDownloadThread::downloadURLsToImagePath(const QList<QUrl> &urls, QObject *notificationObject)
{
    const bool flickr = !urls.isEmpty() && urls.first().toString().contains(kFlickrImageHost, Qt::CaseInsensitive);
    const QString begin = flickr ? MVXFlickrDownloadingImagesBegin : MVXDownloadingImagesBegin;
    const QString progress = flickr ? MVXFlickrDownloadingImagesProgress : MVXDownloadingImagesProgress;
    const QString end = flickr ? MVXFlickrDownloadingImagesEnd : MVXDownloadingImagesEnd;
    if (notificationObject) {
        post(begin, notificationObject);
        post(progress, notificationObject, {{"progress", 0.0f}});
    }
    QStringList paths;
    for (qsizetype done = 0; done < urls.size(); ++done) {
        if (const auto path = downloadURLToImagePath(urls[done]))
            paths.append(*path);
        if (notificationObject)
            post(progress, notificationObject, {{"progress", float(done + 1) / float(urls.size())}});
    }
    if (notificationObject)
        post(end, notificationObject);
    return paths;
}

QString MVXDownloadThread::suggestedFileName(const QNetworkReply &reply)
{
    const QString disposition = QString::fromUtf8(reply.rawHeader("Content-Disposition"));
    // RFC 6266: filename*=UTF-8''percent-encoded wins over filename=.
    static const QRegularExpression extended(QStringLiteral(R"(filename\*\s*=\s*[^']*'[^']*'([^;\s]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plain(QStringLiteral(R"re(filename\s*=\s*(?:"((?:[^"\\]|\\.)*)"|([^;\s]+)))re"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString name;
    if (const auto match = extended.match(disposition); match.hasMatch())
        name = QUrl::fromPercentEncoding(match.captured(1).toLatin1());
    else if (const auto match = plain.match(disposition); match.hasMatch())
        name = match.captured(1).isNull() ? match.captured(2) : match.captured(1);
    const QString fromURL = MVXUniqueFile::sanitizedFileName(reply.url().fileName(), QStringLiteral("download"));
    return MVXUniqueFile::sanitizedFileName(name, fromURL);
}
