#pragma once

#include "platform/Error.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QFileDevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// One download of a link from outside (a dropped image, a media package, a
// printer file) into a file, under the rules every download here follows:
// only http and https are fetched, redirects too (and file: URLs where the
// rules allow them, answered as a server would answer); a redirect may lead only
// to http or https, never from https down to http, and only so many times;
// the answer must be a complete 200 within a size cap, arriving without
// long stalls and within a total time; the body is written to its file as
// it arrives, with a small read buffer, so memory stays small whatever the
// server sends; an error page is neither written nor held. Into a folder,
// the file's name is the server's or the link's, cut to a plain name and
// made unique, never replacing a file; a file destination is replaced only
// once the whole body is in. A download that does not succeed leaves no file.
//
// Lives on the thread that creates it, whose event loop must run; every
// signal comes from that loop.
class MVXURLDownload final : public QObject
{
    Q_OBJECT

public:
    // Errors, domain "folvio.download". UnknownHost: no such server name;
    // Refused: nothing answers at the server's address and port; NotFound:
    // the server has no such file (404, 410); ServerAnswered: it answered
    // with another error status; Failed: any other failure of the transfer.
    enum Failure {
        NotAWebLink = 1,
        RedirectRefused,
        TooLarge,
        TimedOut,
        Failed,
        NotWritten,
        Cancelled,
        UnknownHost,
        Refused,
        NotFound,
        ServerAnswered
    };
    static inline const QString ErrorDomain = QStringLiteral("folvio.download");

    struct Limits
    {
        qint64 maximumBytes = qint64(512) * 1024 * 1024;
        // No byte for this long (connecting included) ends the download.
        int stallTimeoutMs = 30 * 1000;
        // The whole download, redirects included.
        int totalTimeoutMs = 10 * 60 * 1000;
        int maximumRedirects = 5;
        // Links whose content decides what runs here (printer files name
        // plug-ins) go over https, with its certificate checks, redirects
        // included; plain http only to this machine.
        bool httpsUnlessLoopback = false;
        // file: URLs of this machine's files are fetched too, answered as a
        // server would answer (a missing file is 404, its date the
        // "Last-Modified"): the printer files and media packages the program
        // brings, or a folder the user names as the server. Never the target
        // of a redirect.
        bool localFiles = false;
    };

    // An http or https URL naming a host.
    static bool isWebLink(const QUrl &url);
    // A web link that `limits` lets this download fetch, or a file: URL where
    // they allow those.
    static bool isAllowedLink(const QUrl &url, const Limits &limits);
    // The HTTP status of `reply` once its headers are in; a file: URL's as a
    // server would answer: 200 for a file that opens, 404 for a missing one,
    // 403 for anything else (a folder, a file that cannot be read).
    static int statusOf(const QNetworkReply &reply);
    // The error of a `reply` that failed, or answered `status` (not 200).
    static platform::Error failureOf(const QNetworkReply &reply, int status);
    // The plain file name the server suggests for `reply`, else the URL's.
    static QString suggestedFileName(const QNetworkReply &reply);

    // A download of `url` into `destination`: an existing folder, or the
    // path of a file to create or replace. Nothing happens before start().
    MVXURLDownload(const QUrl &url, const QString &destination, const Limits &limits, QObject *parent = nullptr);
    // Ends a running download without a signal; its file goes.
    ~MVXURLDownload() override;

    // Starts the download; a link that breaks the rules finishes at once
    // (from the event loop) with NotAWebLink, asking nothing. Once only.
    void start();
    // Ends the download as Cancelled (from the event loop); nothing once it
    // has finished.
    void cancel();

    QUrl url() const { return _url; }
    bool isFinished() const { return _result.has_value(); }
    // Once finished: the path of the file written, or why there is none.
    platform::Result<QString> result() const;
    qint64 bytesReceived() const { return _received; }

    // Asked while a download runs: true ends it as Cancelled.
    using IsCancelled = std::function<bool()>;
    // Runs a download to its end on the calling thread, in an event loop of
    // its own; the path of the file written. With `isCancelled`, it is asked
    // every 50 ms and the download ends as Cancelled once it answers true.
    static platform::Result<QString> fetch(const QUrl &url, const QString &destination, const Limits &limits,
                                           const IsCancelled &isCancelled = {});

signals:
    // The server's answer arrived; `expectedBytes` is its announced size,
    // -1 when it gave none.
    void responded(qint64 expectedBytes);
    // A block of the body was written; `receivedBytes` in all so far.
    void progressed(qint64 receivedBytes);
    // Succeeded or failed: see result().
    void finished();

private:
    void readAvailable();
    void replyFinished();
    void fail(const platform::Error &error);
    void finish(platform::Result<QString> result);
    platform::Result<void> openFile();
    void discardFile();

    const QUrl _url;
    const QString _destination;
    const Limits _limits;
    const bool _intoFolder;
    std::unique_ptr<QNetworkAccessManager> _network;
    std::unique_ptr<QNetworkReply> _reply;
    QTimer *_deadline = nullptr;
    std::unique_ptr<QFileDevice> _file;
    QString _path;
    qint64 _received = 0;
    int _redirects = 0;
    bool _started = false;
    std::optional<platform::Error> _failure;
    std::optional<platform::Result<QString>> _result;
};
