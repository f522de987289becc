/*
 * Fetches one link into a file, driven by the event loop: start() checks the link and sends the
 * request, readAvailable() writes the body block by block, and replyFinished() completes the file.
 * Two fields carry the state: _failure holds the first error, _result the final outcome. fail()
 * records an error and aborts the reply; replyFinished() then hands it to finish(), which sets
 * _result and emits finished(). In between, the download has failed but is not finished, so
 * handlers test both. fetch() runs the same sequence inside a local event loop.
 */
#include "MVXURLDownload.h"

#include "media/files/MVXUniqueFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTimer>

namespace {

// What the reply may hold before it is read: the network stops reading
// from the server beyond it, so a body, however large or endless, passes
// through memory in blocks of this size.
constexpr qint64 kReadBufferBytes = 256 * 1024;

platform::Error downloadError(MVXURLDownload::Failure code, const QString &description)
{
    return {MVXURLDownload::ErrorDomain, int(code), description};
}

// Free functions have no tr() of their own; this one uses the class name as context, the same that
// tr() in the member functions looks up.
QString tr(const char *text)
{
    return QCoreApplication::translate("MVXURLDownload", text);
}

platform::Error tooLarge(qint64 maximumBytes)
{
    return downloadError(MVXURLDownload::TooLarge, tr("The file is larger than %1 bytes.").arg(maximumBytes));
}

} // namespace

bool MVXURLDownload::isWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

bool MVXURLDownload::isAllowedLink(const QUrl &url, const Limits &limits)
{
    if (limits.localFiles && url.isLocalFile())
        return true;
    if (!isWebLink(url))
        return false;
    if (!limits.httpsUnlessLoopback || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0)
        return true;
    const QString host = url.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

int MVXURLDownload::statusOf(const QNetworkReply &reply)
{
    // When no HTTP answer has come, the attribute is an invalid QVariant and converts to 0;
    // failureOf() relies on that to tell a transport failure from a server's answer.
    if (!reply.url().isLocalFile())
        return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply.error()) {
    case QNetworkReply::NoError:
        return 200;
    case QNetworkReply::ContentNotFoundError:
        return 404;
    default:
        return 403;
    }
}

// The order of the tests decides the code. Refused redirects come first, because the reply may
// carry a 3xx status as well; then the status, because Qt also sets an error for answers such as
// 404. Only a status of 0 (no answer) or 200 (the transfer broke off later) reaches the transport
// errors at the end. So 503 gives ServerAnswered, and a refused connection with status 0 gives
// Refused.
platform::Error MVXURLDownload::failureOf(const QNetworkReply &reply, int status)
{
    switch (reply.error()) {
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
        // Qt itself stops redirects to schemes it does not fetch, and from
        // https down to http.
        return downloadError(RedirectRefused, reply.errorString());
    default:
        break;
    }
    if (status >= 300 && status < 400)
        return downloadError(RedirectRefused, tr("The link is redirected where it is not followed."));
    if (status == 404 || status == 410)
        return downloadError(NotFound, tr("The server has no such file (%1).").arg(status));
    if (status > 0 && status != 200) {
        QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // A file: URL has no HTTP reason phrase, so the reply's error text takes its place.
        if (reason.isEmpty() && reply.url().isLocalFile())
            reason = reply.errorString();
        return downloadError(ServerAnswered, tr("The server answered %1 %2.").arg(status).arg(reason).trimmed());
    }
    switch (reply.error()) {
    case QNetworkReply::HostNotFoundError:
        return downloadError(UnknownHost, tr("No server is known by the name %1.").arg(reply.url().host()));
    case QNetworkReply::ConnectionRefusedError:
        return downloadError(Refused, tr("Nothing answers at %1 (connection refused).").arg(reply.url().authority()));
    // Qt reports an expired transfer timeout as a cancelled operation. cancel() and the total
    // deadline abort the reply too, but they set _failure first, and the callers here return on
    // _failure before asking for this error.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return downloadError(TimedOut, tr("The server stopped answering."));
    default:
        return downloadError(Failed, reply.errorString());
    }
}

QString MVXURLDownload::suggestedFileName(const QNetworkReply &reply)
{
    const QString disposition = QString::fromUtf8(reply.rawHeader("Content-Disposition"));
    // RFC 6266: filename*=UTF-8''percent-encoded wins over filename=.
    static const QRegularExpression extended(QStringLiteral(R"(filename\*\s*=\s*[^']*'[^']*'([^;\s]+))"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Group 1 is a quoted value, group 2 a bare one; a group that took no part in the match is
    // null, which picks the other.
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

// Whether `destination` is a folder is settled once, here; a path that does not exist yet is taken
// as a file to create.
MVXURLDownload::MVXURLDownload(const QUrl &url, const QString &destination, const Limits &limits, QObject *parent)
    : QObject(parent), _url(url), _destination(destination), _limits(limits),
      _intoFolder(QFileInfo(destination).isDir())
{
}

MVXURLDownload::~MVXURLDownload()
{
    // Disconnecting comes before abort(), which emits signals at once; otherwise they would reach
    // an object that is being destroyed.
    if (_reply) {
        _reply->disconnect(this);
        _reply->abort();
    }
    // Once finished there is nothing to undo: a success keeps its file, and a failure has already
    // discarded it in finish().
    if (!isFinished())
        discardFile();
}

void MVXURLDownload::start()
{
    // A cancel() before start() has already set _failure and queued the end, so a later start()
    // sends nothing.
    if (_started || _failure)
        return;
    _started = true;
    if (!isAllowedLink(_url, _limits)) {
        fail(downloadError(NotAWebLink, _limits.httpsUnlessLoopback
                                            ? tr("Only https links are downloaded.")
                                            : tr("Only http and https links are downloaded.")));
        return;
    }
    // The manager is the reply's QObject parent. _reply is declared after _network and so is
    // destroyed first; the other way round, the reply would be deleted twice.
    _network = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(_url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(_limits.maximumRedirects);
    request.setTransferTimeout(_limits.stallTimeoutMs);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    _reply.reset(_network->get(request));
    _reply->setReadBufferSize(kReadBufferBytes);

    connect(_reply.get(), &QNetworkReply::redirected, this, [this](const QUrl &to) {
        Limits webOnly = _limits;
        webOnly.localFiles = false;
        if (!isAllowedLink(to, webOnly))
            fail(downloadError(RedirectRefused, tr("The link leads to %1, which is not downloaded.").arg(to.scheme())));
        else if (++_redirects > _limits.maximumRedirects)
            fail(downloadError(RedirectRefused, tr("The link is redirected too often.")));
    });
    // An announced size over the limit ends the download before its body is read. A server that
    // announces none (-1) is held to the limit by the count in readAvailable().
    connect(_reply.get(), &QNetworkReply::metaDataChanged, this, [this] {
        if (_failure || isFinished() || statusOf(*_reply) != 200)
            return;
        const QVariant length = _reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 expected = length.isValid() ? length.toLongLong() : -1;
        if (expected > _limits.maximumBytes)
            fail(tooLarge(_limits.maximumBytes));
        else
            emit responded(expected);
    });
    connect(_reply.get(), &QNetworkReply::readyRead, this, &MVXURLDownload::readAvailable);
    // Queued: the end is handled from the event loop, never inside a call
    // that aborted the reply, so whoever hears `finished` may delete this.
    connect(_reply.get(), &QNetworkReply::finished, this, &MVXURLDownload::replyFinished, Qt::QueuedConnection);
    // The transfer timeout starts anew whenever data arrives, so a server that sends a trickle of
    // bytes would never trip it; this timer bounds the whole time.
    _deadline = new QTimer(this);
    _deadline->setSingleShot(true);
    connect(_deadline, &QTimer::timeout, this,
            [this] { fail(downloadError(TimedOut, tr("The download took too long."))); });
    _deadline->start(_limits.totalTimeoutMs);
}

void MVXURLDownload::cancel()
{
    fail(downloadError(Cancelled, tr("The download was cancelled.")));
}

platform::Result<QString> MVXURLDownload::result() const
{
    if (!_result)
        return downloadError(Failed, tr("The download has not finished."));
    return *_result;
}

// Runs on readyRead and once more from replyFinished() for the remaining data. Errors are passed
// to fail() and not returned, so a caller has to look at _failure afterwards.
void MVXURLDownload::readAvailable()
{
    if (_failure || isFinished())
        return;
    // An error page is never written, nor held in memory while it comes.
    if (const int status = statusOf(*_reply); status != 200) {
        fail(failureOf(*_reply, status));
        return;
    }
    // Without new data `progressed` is not emitted, as when replyFinished() finds the body already
    // read.
    if (_reply->bytesAvailable() <= 0)
        return;
    while (_reply->bytesAvailable() > 0) {
        const QByteArray data = _reply->read(kReadBufferBytes);
        _received += data.size();
        // Counted before writing: a body of exactly maximumBytes passes, and the block that goes
        // over never reaches the file.
        if (_received > _limits.maximumBytes) {
            fail(tooLarge(_limits.maximumBytes));
            return;
        }
        // The file is opened with the first block, not in start(), because its name may come from
        // the reply's headers and a refused answer then creates none.
        if (!_file) {
            if (const platform::Result<void> opened = openFile(); !opened) {
                fail(opened.error());
                return;
            }
        }
        if (_file->write(data) != data.size()) {
            fail(downloadError(NotWritten, _file->errorString()));
            return;
        }
    }
    emit progressed(_received);
}

void MVXURLDownload::replyFinished()
{
    if (isFinished())
        return;
    if (_failure)
        return finish(*_failure);
    const int status = statusOf(*_reply);
    // Both tests are needed: a connection lost in mid-body still has status 200, but the reply
    // carries an error.
    if (_reply->error() != QNetworkReply::NoError || status != 200)
        return finish(failureOf(*_reply, status));
    // The rest of the body.
    readAvailable();
    if (_failure)
        return finish(*_failure);
    // An empty body still makes its (empty) file.
    if (!_file) {
        if (const platform::Result<void> opened = openFile(); !opened)
            return finish(opened.error());
    }
    // commit() moves the finished temporary file over the destination, which stays untouched until
    // then. A plain file is flushed explicitly so that a failed write of buffered data is
    // reported, then closed before listeners are told its path.
    if (auto *replacing = qobject_cast<QSaveFile *>(_file.get())) {
        if (!replacing->commit())
            return finish(downloadError(NotWritten, replacing->errorString()));
    } else {
        if (!_file->flush())
            return finish(downloadError(NotWritten, _file->errorString()));
        _file->close();
    }
    finish(_path);
}

// Only the first error counts; later ones are ignored. A running reply is aborted, and its
// finished signal, connected as queued, leads to replyFinished(). A reply that has already ended
// needs nothing more, because replyFinished() is pending or is the caller and reads _failure
// itself. Without a reply, the end is queued here, so that finished() never comes from inside
// start() or cancel().
void MVXURLDownload::fail(const platform::Error &error)
{
    if (_failure || isFinished())
        return;
    _failure = error;
    if (_reply && !_reply->isFinished())
        _reply->abort();
    else if (!_reply)
        QMetaObject::invokeMethod(this, [this] { finish(*_failure); }, Qt::QueuedConnection);
}

// The file is discarded before _result is set and finished() emitted, so a listener told of a
// failure finds no partial file. Callers must not touch members after this returns, since the
// object may be gone.
void MVXURLDownload::finish(platform::Result<QString> result)
{
    if (_deadline)
        _deadline->stop();
    if (!result)
        discardFile();
    _result = std::move(result);
    // Last: a listener may delete this download.
    emit finished();
}

platform::Result<void> MVXURLDownload::openFile()
{
    if (_intoFolder) {
        auto created = MVXUniqueFile::create(_destination, suggestedFileName(*_reply));
        if (!created)
            return downloadError(NotWritten, created.error().description);
        // The path is kept separately because the QFile was opened from a descriptor and knows no
        // name; discardFile() needs it to remove the file.
        _path = created->path;
        _file = std::move(created.value().file);
        return platform::ResultOk();
    }
    auto replacing = std::make_unique<QSaveFile>(_destination);
    if (!replacing->open(QIODevice::WriteOnly))
        return downloadError(NotWritten, replacing->errorString());
    _path = _destination;
    _file = std::move(replacing);
    return platform::ResultOk();
}

void MVXURLDownload::discardFile()
{
    if (!_file)
        return;
    // A replacement never written leaves the file it would have replaced.
    if (auto *replacing = qobject_cast<QSaveFile *>(_file.get())) {
        // A QSaveFile must not be closed directly, as its close() is a fatal error. After
        // cancelWriting(), the reset() below drops its temporary file.
        replacing->cancelWriting();
    } else {
        _file->close();
        QFile::remove(_path);
    }
    _file.reset();
}

// Blocks the caller but not its thread's events: timers, signals and input go on being handled in
// the nested loop, so the caller must expect to be re-entered.
platform::Result<QString> MVXURLDownload::fetch(const QUrl &url, const QString &destination, const Limits &limits,
                                                const IsCancelled &isCancelled)
{
    MVXURLDownload download(url, destination, limits);
    QEventLoop loop;
    connect(&download, &MVXURLDownload::finished, &loop, &QEventLoop::quit);
    QTimer cancelling;
    if (isCancelled) {
        connect(&cancelling, &QTimer::timeout, &download, [&] {
            if (isCancelled()) {
                // Polling ends with the first true, so `isCancelled` is not asked again while the
                // abort is on its way.
                cancelling.stop();
                download.cancel();
            }
        });
        cancelling.start(50);
    }
    // Starting before exec() loses no signal: even a refused link reports its end through the
    // event loop, after exec() has begun. A quit() before exec() would have no effect.
    download.start();
    loop.exec();
    return download.result();
}
