#pragma once

#include "MVXDownloadDelegate.h"
#include "MVXURLDownload.h"

#include "media/downloads/MVXPreferencesUtils.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

// Downloads one URL to a file on a thread of its own, with its own event
// loop, under the link rules of MVXURLDownload, reporting to a delegate on
// that thread. A file destination is replaced when the download has
// completed; into a folder destination the file goes under the server's
// suggested name, cut to a plain file name and made unique ("photo.jpg"
// becomes "photo_2.jpg" beside photo.jpg and photo_1.jpg), never replacing a
// file. Only a complete 200 answer counts: an error page leaves no file and
// reports a failure. The object owns its thread: cancel() ends a running
// download from any thread, and the destructor cancels and waits.
//
// The class operations download images into the image download folder,
// synchronously on the calling thread.
class MVXDownloadThread : public QThread
{
    Q_OBJECT

public:
    static inline const QString &MVXPreferencesFolvioICDownloadPath = ::MVXPreferencesFolvioICDownloadPath;
    static inline const QString MVXDownloadingImagesBegin = QStringLiteral("MVXDownloadingImagesBegin");
    static inline const QString MVXDownloadingImagesProgress = QStringLiteral("MVXDownloadingImagesProgress");
    static inline const QString MVXDownloadingImagesEnd = QStringLiteral("MVXDownloadingImagesEnd");
    static inline const QString MVXFlickrDownloadingImagesBegin = QStringLiteral("MVXFlickrDownloadingImagesBegin");
    static inline const QString MVXFlickrDownloadingImagesProgress =
        QStringLiteral("MVXFlickrDownloadingImagesProgress");
    static inline const QString MVXFlickrDownloadingImagesEnd = QStringLiteral("MVXFlickrDownloadingImagesEnd");

    // Checks a downloaded file: false drops it.
    using FileCheck = std::function<bool(const QString &path)>;

    explicit MVXDownloadThread(QObject *parent = nullptr);
    // Cancels a running download and waits for its thread to end.
    ~MVXDownloadThread() override;

    // The rules of the next download; the defaults unless set.
    void setLimits(const MVXURLDownload::Limits &limits) { _limits = limits; }

    // Starts the thread for `url` into `destination` (a file path, or an
    // existing folder) reporting to `delegate` (not owned; must outlive the
    // download). Nothing starts without a valid URL, or while a download
    // runs.
    void startDownload(const QUrl &url, const QString &destination, MVXDownloadDelegate *delegate);
    // Ends the running download, if any, which then fails as Cancelled.
    // Any thread; returns at once.
    void cancel();

    QUrl url() const { return _url; }
    QString destinationURL() const { return _destinationURL; }
    // Data of the caller, untouched by the thread.
    QVariant context() const { return _context; }
    void setContext(const QVariant &context) { _context = context; }
    // Read these after the thread has finished, or from the delegate.
    QString filename() const { return _filename; }
    bool isDone() const { return _isDone; }
    std::optional<platform::Error> error() const { return _error; }

    // The image download folder (MVXPreferencesUtils::imageDownloadFolder:
    // the setting MVXPreferencesFolvioICDownloadPath when it is a writable
    // folder, else "Folvio IC Temporary Storage" in the Pictures folder, and
    // a log line says why), created when missing. Any thread.
    static QString downloadDestination();
    // Downloads each URL in order into `folder` (the image download folder,
    // which the caller reads on the GUI thread: a worker that waited for it
    // there could wait for ever on a window that waits for the worker), within
    // `limits`; the paths of the files kept (those `keep` accepts, when
    // given), in order. A link that fails is logged and skipped. With an
    // object, posts the begin, progress (done ÷ count) and end notifications
    // of the batch's family with it, on the GUI thread, while it lives,
    // never waiting for them. With `isCancelled`, a download stops once it
    // answers true, and so does the batch, with the files kept so far. Any
    // thread.
    static QStringList downloadURLsToImagePath(const QList<QUrl> &urls, const QString &folder,
                                               const QPointer<QObject> &notificationObject,
                                               const FileCheck &keep = {}, const MVXURLDownload::Limits &limits = {},
                                               const MVXURLDownload::IsCancelled &isCancelled = {});

protected:
    void run() override;

private:
    QUrl _url;
    QString _destinationURL;
    QVariant _context;
    QString _filename;
    MVXDownloadDelegate *_delegate = nullptr;
    MVXURLDownload::Limits _limits;
    bool _isDone = false;
    std::optional<platform::Error> _error;
    qint64 _expectedLoadingLength = 0;
    qint64 _currentLoadingLength = 0;
    // The running download while the thread has one, for cancel().
    QMutex _runningLock;
    MVXURLDownload *_running = nullptr;
    bool _cancelled = false;
};
