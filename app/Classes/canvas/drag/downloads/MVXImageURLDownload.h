#pragma once

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;

// Images dropped on the canvas as links (an image dragged out of a web
// browser) are fetched into the image download folder before they are
// imported. The link comes from outside, so only http and https are
// fetched, redirects too; a redirect may lead only to http or https and
// only so many times; the answer must be a complete 200 within a size cap
// and arrive without long stalls; the file's name is the server's or the
// link's, cut to a plain name (no folders, no leading dots, length capped)
// and made unique in the folder, never replacing a file; and the file is
// kept only when it decodes as an image or a PDF. Anything else leaves no
// file behind.
class MVXImageURLDownload final
{
public:
    MVXImageURLDownload() = delete;

    // Errors, domain "folvio.drop.download".
    enum DownloadError { NotAWebLink = 1, RedirectRefused, TooLarge, TimedOut, Failed, NotAnImage, NotWritten };

    struct Limits
    {
        qint64 maximumBytes = qint64(512) * 1024 * 1024;
        // No byte for this long (connecting included) ends the download.
        int stallTimeoutMs = 30 * 1000;
        // The whole download, redirects included.
        int totalTimeoutMs = 10 * 60 * 1000;
        int maximumRedirects = 5;
    };

    // An http or https URL naming a host.
    static bool isWebLink(const QUrl &url);

    // Fetches `url` into the existing `folder` on the calling thread, which
    // runs an event loop of its own meanwhile; the new file's path.
    static platform::Result<QString> download(const QUrl &url, const QString &folder, const Limits &limits);

    using Finished = std::function<void(const QStringList &paths)>;
    // Fetches the web links among `urls`, one after the other, on a thread
    // of its own into the image download folder, and hands the paths of the
    // files kept, in order, to `finished` on the GUI thread, unless
    // `receiver` has gone by then. With a `notificationObject`, the begin,
    // progress and end notifications of image downloads are posted with it
    // on the GUI thread. Called on the GUI thread.
    static void downloadInBackground(const QList<QUrl> &urls, QObject *receiver, QObject *notificationObject,
                                     Finished finished, const Limits &limits);
    // The same within the default limits.
    static void downloadInBackground(const QList<QUrl> &urls, QObject *receiver, QObject *notificationObject,
                                     Finished finished);
};
