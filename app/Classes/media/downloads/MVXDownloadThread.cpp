/*
 * Runs one download on a thread of its own and, separately, fetches lists of image links on the
 * calling thread. startDownload() stores the request and starts run(), which drives a local
 * MVXURLDownload with an event loop and stores the outcome before the last delegate call. cancel()
 * reaches that download through _running, which _runningLock guards together with _cancelled. The
 * batch function uses none of this state and reports by notifications instead of a delegate.
 */
#include "MVXDownloadThread.h"

#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QEventLoop>
#include <QFile>
#include <QPointer>

namespace {

// The stand-in size while the server gives none: the percentage then grows by
// one per thousand bytes.
constexpr qint64 kUnknownLength = 100000;
// Divides while the expected length is 0, because no response has come yet or the server gave 0:
// 50 bytes then count as 0.5 percent.
constexpr qint64 kFallbackDivisor = 10000;
// The static image server of the photo-sharing service.
const QString kFlickrImageHost = QStringLiteral("staticflickr.com");

// Posts on the GUI thread, where the notification centre lives: at once when
// called there, else queued in order; never once `object` has gone.
void post(const QString &name, const QPointer<QObject> &object, const QVariantMap &userInfo = {})
{
    // Captures copies, since the lambda may run after post() has returned; `object` is tested when
    // it runs, not when it is queued.
    auto send = [name, object, userInfo] {
        if (object)
            platform::NotificationCenter::defaultCenter().post(name, object, userInfo);
    };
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
    cancel();
    // A QThread must not be destroyed while it runs, and run() uses the members, so the thread has
    // to end first.
    wait();
}

void MVXDownloadThread::startDownload(const QUrl &url, const QString &destination, MVXDownloadDelegate *delegate)
{
    // isRunning() is still true during the delegate calls made from run(), so a download started
    // from one of them is ignored.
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
    {
        // Cleared before start(): a cancel() from before this call does not end the new download,
        // while a later one stays set until run() reads it.
        QMutexLocker lock(&_runningLock);
        _cancelled = false;
    }
    start();
}

void MVXDownloadThread::cancel()
{
    QMutexLocker lock(&_runningLock);
    _cancelled = true;
    // The download belongs to the thread in run(), so the call is queued to the event loop there;
    // the lock keeps the pointer valid meanwhile.
    if (_running)
        QMetaObject::invokeMethod(_running, &MVXURLDownload::cancel, Qt::QueuedConnection);
}

void MVXDownloadThread::run()
{
    MVXURLDownload download(_url, _destinationURL, _limits);
    QEventLoop loop;
    // With `loop` as context the lambdas run on this thread; the MVXDownloadThread object itself
    // belongs to the thread that created it.
    QObject::connect(&download, &MVXURLDownload::responded, &loop, [this](qint64 expectedBytes) {
        _expectedLoadingLength = expectedBytes >= 0 ? expectedBytes : kUnknownLength;
    });
    QObject::connect(&download, &MVXURLDownload::progressed, &loop, [this](qint64 receivedBytes) {
        _currentLoadingLength = receivedBytes;
        const double divisor = double(_expectedLoadingLength > 0 ? _expectedLoadingLength : kFallbackDivisor);
        if (_delegate)
            _delegate->downloadDidProgress(*this, double(_currentLoadingLength) / divisor * 100.0);
    });
    QObject::connect(&download, &MVXURLDownload::finished, &loop, &QEventLoop::quit);
    {
        QMutexLocker lock(&_runningLock);
        _running = &download;
        // A cancel() that came before _running was set could only leave the flag, so it is acted
        // on here.
        if (_cancelled)
            download.cancel();
    }
    if (_delegate)
        _delegate->downloadDidBegin(*this);
    download.start();
    loop.exec();
    {
        // Cleared before `download` goes out of scope, so that cancel() cannot reach a destroyed
        // object.
        QMutexLocker lock(&_runningLock);
        _running = nullptr;
    }

    const platform::Result<QString> written = download.result();
    if (!written) {
        _error = written.error();
        if (_delegate)
            _delegate->downloadFailed(*this, *_error);
        return;
    }
    _filename = written.value();
    _isDone = true;
    if (_delegate)
        _delegate->downloadFinished(*this);
}

QString MVXDownloadThread::downloadDestination()
{
    MVXPreferencesUtils::DownloadFolder folder;
    const auto read = [&folder] { folder = MVXPreferencesUtils::imageDownloadFolder(platform::UserDefaults::standard()); };
    platform::performOnMainThreadAndWait(read);
    if (!folder.refusedPath.isEmpty()) {
        qCWarning(lcFolvio, "the download folder %s is not a writable folder: downloading into %s",
                  qUtf8Printable(folder.refusedPath), qUtf8Printable(folder.path));
    }
    return folder.path;
}

QStringList MVXDownloadThread::downloadURLsToImagePath(const QList<QUrl> &urls, const QString &folder,
                                                       const QPointer<QObject> &notificationObject,
                                                       const FileCheck &keep, const MVXURLDownload::Limits &limits,
                                                       const MVXURLDownload::IsCancelled &isCancelled)
{
    // The first link alone decides the notification family of the whole batch.
    const bool flickr = !urls.isEmpty() && urls.first().toString().contains(kFlickrImageHost, Qt::CaseInsensitive);
    const QString begin = flickr ? MVXFlickrDownloadingImagesBegin : MVXDownloadingImagesBegin;
    const QString progress = flickr ? MVXFlickrDownloadingImagesProgress : MVXDownloadingImagesProgress;
    const QString end = flickr ? MVXFlickrDownloadingImagesEnd : MVXDownloadingImagesEnd;
    // Whether to post is decided once; whether the object still lives, on
    // the GUI thread at each post.
    const bool notifying = !notificationObject.isNull();
    if (notifying) {
        post(begin, notificationObject);
        post(progress, notificationObject, {{"progress", 0.0f}});
    }
    QStringList paths;
    // Asked before each link; a batch that stops early still posts its end notification.
    for (qsizetype done = 0; done < urls.size() && !(isCancelled && isCancelled()); ++done) {
        const platform::Result<QString> path = MVXURLDownload::fetch(urls[done], folder, limits, isCancelled);
        if (!path) {
            qCWarning(lcFolvio, "image link not downloaded: %s", qUtf8Printable(path.error().toString()));
        } else if (keep && !keep(path.value())) {
            qCWarning(lcFolvio, "image link not kept: %s is no image", qUtf8Printable(urls[done].toDisplayString()));
            QFile::remove(path.value());
        } else {
            paths.append(path.value());
        }
        // Failed and dropped links count too: after the first of four links the value is 0.25.
        if (notifying)
            post(progress, notificationObject, {{"progress", float(done + 1) / float(urls.size())}});
    }
    if (notifying)
        post(end, notificationObject);
    return paths;
}
