#include "canvas/drag/downloads/MVXImageURLDownload.h"

#include "canvas/drag/downloads/MVXDropWorker.h"
#include "document/image/MVXImageSource.h"
#include "document/pdf/MVXPDFDocument.h"
#include "media/downloads/MVXDownloadThread.h"

#include <QFileInfo>
#include <QPointer>

namespace {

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

} // namespace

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
        [links, notify] { return MVXDownloadThread::downloadURLsToImagePath(links, notify, decodesAsImageOrPDF); },
        std::move(finished));
}
