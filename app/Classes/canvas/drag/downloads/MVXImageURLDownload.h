#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

class MVXDropWorker;
class QObject;

// Images dropped on the canvas as links (an image dragged out of a web
// browser) are fetched into the image download folder, under the link rules
// of every download, before they are imported; a file is kept only when it
// decodes as an image or a PDF.
class MVXImageURLDownload final
{
public:
    MVXImageURLDownload() = delete;

    // An http or https URL naming a host: a link a drop may take.
    static bool isWebLink(const QUrl &url);

    using Finished = std::function<void(const QStringList &paths)>;
    // Fetches the web links among `urls`, one after the other, as work of
    // `worker` on the thread "Download images" into the image download
    // folder, and hands the paths of the files kept, in order, to `finished`
    // on the GUI thread; the worker's end stops the downloads and delivers
    // nothing. With a
    // `notificationObject`, the begin, progress and end notifications of
    // image downloads are posted with it on the GUI thread. Called on the
    // GUI thread.
    static void downloadInBackground(const QList<QUrl> &urls, MVXDropWorker &worker, QObject *notificationObject,
                                     Finished finished);
};
