#include "canvas/drag/downloads/MVXImageURLDownload.h"

#include "canvas/drag/downloads/MVXDropWorker.h"
#include "document/image/MVXImageSource.h"
#include "document/pdf/MVXPDFDocument.h"
#include "media/downloads/MVXDownloadThread.h"
#include "media/files/MVXUniqueFile.h"

#include "platform/Log.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

namespace {

const QString kDownloadDomain = QStringLiteral("folvio.drop.download");

platform::Error downloadFailure(MVXImageURLDownload::DownloadError code, const QString &description)
{
    return {kDownloadDomain, int(code), description};
}

QString tr(const char *text)
{
    return QCoreApplication::translate("MVXImageURLDownload", text);
}

// Whether the file at `path` reads as the import will read it: a PDF (by
// its extension) with a page, else a bitmap whose first frame decodes.
bool decodesAsImageOrPDF(const QString &path)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
        return MVXPDFDocument(url).pageCount() > 0;
    auto source = MVXImageSource::sourceWithURL(url);
    return source && (*source)->imageCount() > 0 && bool((*source)->imageAtIndex(0, QSize(64, 64)));
}

// On the GUI thread, where the notification centre lives.
void postOnGuiThread(const QString &name, const QPointer<QObject> &object, const QVariantMap &userInfo = {})
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [name, object, userInfo] {
            if (object)
                platform::NotificationCenter::defaultCenter().post(name, object, userInfo);
        },
        Qt::QueuedConnection);
}

} // namespace

bool MVXImageURLDownload::isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

platform::Result<QString> MVXImageURLDownload::download(const QUrl &url, const QString &folder, const Limits &limits)
{
    if (!isWebLink(url))
        return downloadFailure(NotAWebLink, tr("Only http and https links are downloaded."));
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(limits.maximumRedirects);
    request.setTransferTimeout(limits.stallTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    std::unique_ptr<QNetworkReply> reply(network.get(request));

    std::optional<platform::Error> failure;
    std::unique_ptr<QFile> file;
    QString path;
    qint64 received = 0;
    const auto fail = [&](const platform::Error &error) {
        if (!failure)
            failure = error;
        reply->abort();
    };
    const auto status = [&] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };
    const auto isComplete = [&] { return status() == 200; };
    const auto answeredOtherwise = [&] {
        return downloadFailure(Failed, tr("The server answered %1.").arg(status()));
    };

    QEventLoop loop;
    int redirects = 0;
    QObject::connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl &to) {
        if (!isWebLink(to))
            fail(downloadFailure(RedirectRefused, tr("The link leads to %1, which is not downloaded.").arg(to.scheme())));
        else if (++redirects > limits.maximumRedirects)
            fail(downloadFailure(RedirectRefused, tr("The link is redirected too often.")));
    });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (isComplete() && length.isValid() && length.toLongLong() > limits.maximumBytes)
            fail(downloadFailure(TooLarge, tr("The file is larger than %1 bytes.").arg(limits.maximumBytes)));
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        if (failure)
            return;
        // An error page is never written, nor held in memory while it comes.
        if (!isComplete()) {
            fail(answeredOtherwise());
            return;
        }
        const QByteArray data = reply->readAll();
        received += data.size();
        if (received > limits.maximumBytes) {
            fail(downloadFailure(TooLarge, tr("The file is larger than %1 bytes.").arg(limits.maximumBytes)));
            return;
        }
        if (!file) {
            auto created = MVXUniqueFile::create(folder, MVXDownloadThread::suggestedFileName(*reply));
            if (!created) {
                fail(downloadFailure(NotWritten, created.error().description));
                return;
            }
            path = created->path;
            file = std::move(created.value().file);
        }
        if (file->write(data) != data.size())
            fail(downloadFailure(NotWritten, file->errorString()));
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(limits.totalTimeoutMs, &loop, [&] {
        fail(downloadFailure(TimedOut, tr("The download took too long.")));
    });
    if (!reply->isFinished())
        loop.exec();

    if (!failure && reply->error() == QNetworkReply::OperationCanceledError)
        failure = downloadFailure(TimedOut, tr("The server stopped answering."));
    if (!failure && reply->error() != QNetworkReply::NoError) {
        // Qt itself stops redirects to schemes it does not fetch.
        const bool redirect = reply->error() == QNetworkReply::TooManyRedirectsError ||
                              reply->error() == QNetworkReply::InsecureRedirectError ||
                              reply->error() == QNetworkReply::ProtocolUnknownError;
        failure = downloadFailure(redirect ? RedirectRefused : Failed, reply->errorString());
    }
    if (!failure && !isComplete())
        failure = answeredOtherwise();
    if (!failure && !file)
        failure = downloadFailure(NotAnImage, tr("The server sent nothing."));
    if (!failure && !file->flush())
        failure = downloadFailure(NotWritten, file->errorString());
    if (file)
        file->close();
    if (!failure && !decodesAsImageOrPDF(path))
        failure = downloadFailure(NotAnImage, tr("The file is neither a picture nor a PDF document."));
    if (failure) {
        if (file)
            QFile::remove(path);
        return *failure;
    }
    return path;
}

void MVXImageURLDownload::downloadInBackground(const QList<QUrl> &urls, QObject *receiver, QObject *notificationObject,
                                               Finished finished, const Limits &limits)
{
    QList<QUrl> links;
    for (const QUrl &url : urls)
        if (isWebLink(url))
            links << url;
    const QString folder = MVXDownloadThread::downloadDestination();
    const QPointer<QObject> notify(notificationObject);
    postOnGuiThread(MVXDownloadThread::MVXDownloadingImagesBegin, notify);
    postOnGuiThread(MVXDownloadThread::MVXDownloadingImagesProgress, notify, {{"progress", 0.0f}});
    MVXDropWorker::run(
        QStringLiteral("Download images"), receiver,
        [links, folder, notify, limits] {
            QStringList paths;
            for (qsizetype done = 0; done < links.size(); ++done) {
                const platform::Result<QString> path = download(links.at(done), folder, limits);
                if (path)
                    paths << path.value();
                else
                    qCWarning(lcFolvio, "dropped link not downloaded: %s", qUtf8Printable(path.error().toString()));
                postOnGuiThread(MVXDownloadThread::MVXDownloadingImagesProgress, notify,
                                {{"progress", float(done + 1) / float(links.size())}});
            }
            postOnGuiThread(MVXDownloadThread::MVXDownloadingImagesEnd, notify);
            return paths;
        },
        std::move(finished));
}

void MVXImageURLDownload::downloadInBackground(const QList<QUrl> &urls, QObject *receiver,
                                               QObject *notificationObject, Finished finished)
{
    downloadInBackground(urls, receiver, notificationObject, std::move(finished), Limits());
}
