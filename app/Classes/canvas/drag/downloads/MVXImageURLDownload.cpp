/*
 * Turns dropped links into one job for the drop worker. The URLs are filtered and the destination
 * is read on the calling thread; the job then downloads on the worker's thread, and the worker
 * passes the resulting paths to the caller's callback.
 */
#include "canvas/drag/downloads/MVXImageURLDownload.h"

#include "canvas/drag/downloads/MVXDropWorker.h"
#include "document/image/MVXImageFileCheck.h"
#include "media/downloads/MVXDownloadThread.h"

#include <QPointer>

bool MVXImageURLDownload::isWebLink(const QUrl &url)
{
    return MVXURLDownload::isWebLink(url);
}

void MVXImageURLDownload::downloadInBackground(const QList<QUrl> &urls, MVXDropWorker &worker,
                                               QObject *notificationObject, Finished finished)
{
    QList<QUrl> links;
    for (const QUrl &url : urls)
        if (isWebLink(url))
            links << url;
    // A QPointer turns null if the object is destroyed while the job waits or runs, where a raw
    // pointer would dangle.
    const QPointer<QObject> notify(notificationObject);
    // Read here: the worker must never wait for the GUI thread, which waits
    // for it when the drop's owner goes.
    const QString folder = MVXDownloadThread::downloadDestination();
    // The job is queued even when no link passed the filter, and it captures copies, so it needs
    // nothing from the caller's list.
    worker.run(
        QStringLiteral("Download images"),
        [links, folder, notify](const MVXDropWorker::IsCancelled &isCancelled) {
            return MVXDownloadThread::downloadURLsToImagePath(links, folder, notify,
                                                              MVXImageFileCheck::decodesAsImageOrPDF, {}, isCancelled);
        },
        std::move(finished));
}
