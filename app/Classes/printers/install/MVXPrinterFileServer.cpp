/*
 * Asks a printer file's server for the file's date with a HEAD request and turns the asynchronous
 * reply into a plain return value through a local event loop. The link rules from limits() are
 * applied to the first URL and again to each redirect, so both must be kept in step with the
 * download itself.
 */
#include "MVXPrinterFileServer.h"

#include "MVXPrinterFileVersion.h"

#include "printers/support/MVXPrintersLog.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

MVXURLDownload::Limits MVXPrinterFileServer::limits()
{
    MVXURLDownload::Limits limits;
    limits.httpsUnlessLoopback = true;
    limits.localFiles = true;
    return limits;
}

std::optional<QDateTime> MVXPrinterFileServer::modificationDateOfPrinterDriverAtURL(const QUrl &url)
{
    const MVXURLDownload::Limits rules = limits();
    if (!MVXURLDownload::isAllowedLink(url, rules)) {
        qCWarning(lcPrinters, "Error: %s is not asked: printer files come over https or from this machine's files",
                  qPrintable(url.toString()));
        return std::nullopt;
    }
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(rules.maximumRedirects);
    request.setTransferTimeout(rules.stallTimeoutMs);
    const std::unique_ptr<QNetworkReply> reply(network.head(request));
    QEventLoop loop;
    // A redirect may lead only to the web: the start URL may be a local file, but a server may not
    // point the request at one. Aborting also finishes the reply, which ends the loop.
    QObject::connect(reply.get(), &QNetworkReply::redirected, reply.get(), [&](const QUrl &to) {
        MVXURLDownload::Limits webOnly = rules;
        webOnly.localFiles = false;
        if (!MVXURLDownload::isAllowedLink(to, webOnly))
            reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply already finished would not emit finished() again, and the loop would never quit.
    if (!reply->isFinished())
        loop.exec();
    const int status = MVXURLDownload::statusOf(*reply);
    if (status == 0) {
        qCWarning(lcPrinters, "Error: %s", qPrintable(MVXURLDownload::failureOf(*reply, status).description));
        return std::nullopt;
    }
    // An error page's date is not the printer file's.
    if (status < 200 || status > 299)
        return std::nullopt;
    // Without the header the text is empty, which dateFromString() answers with nullopt.
    return MVXPrinterFileVersion::dateFromString(QString::fromLatin1(reply->rawHeader("Last-Modified")));
}
