#include "canvas/drag/downloads/MVXImageURLDownload.h"

#include "canvas/drag/downloads/MVXDropWorker.h"
#include "document/image/MVXImageFileCheck.h"
#include "media/downloads/MVXDownloadThread.h"

#include <QPointer>

bool MVXImageURLDownload::isWebLink(const QUrl &url)
{
    return MVXURLDownload::isWebLink(url);
}

void MVXImageURLDownload::downloadInBackground(const QList<QUrl> &urls, QObject *receiver,
                                               QObject *notificationObject, Finished finished)
{
    QList<QUrl> links;
    for (const QUrl &url : urls)
        if (isWebLink(url))
            links << url;
    const QPointer<QObject> notify(notificationObject);
    MVXDropWorker::run(
        QStringLiteral("Download images"), receiver,
        [links, notify] { return MVXDownloadThread::downloadURLsToImagePath(links, notify, MVXImageFileCheck::decodesAsImageOrPDF); },
        std::move(finished));
}
