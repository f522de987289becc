/*
 * Builds the messages shown when a download or the installation of a downloaded file fails. Both
 * public messages name the source through serverName() and end the cause with sentence(), then add
 * advice. downloadMessage() takes its advice from the error code by way of whatToDo(), while
 * installMessage() only distinguishes Folvio's own files from a server's. isBundled() makes that
 * distinction wherever it is needed.
 */
#include "MVXDownloadFailure.h"

#include "MVXURLDownload.h"

#include "printers/support/MVXDownloadServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString failureTr(const char *text)
{
    return QCoreApplication::translate("MVXDownloadFailure", text);
}

bool isBundled(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    // Both paths are cleaned first, so ".." parts cannot make an outside file look bundled. The
    // added slash keeps a sibling out: with the folder "/a/files", "/a/files/x" matches and
    // "/a/files-old/x" does not. Symbolic links are not resolved.
    const QString folder = QDir::cleanPath(MVXDownloadServers::bundledFolder());
    const QString path = QDir::cleanPath(url.toLocalFile());
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The error's text as the end of a sentence.
QString sentence(const QString &text)
{
    const QString trimmed = text.trimmed();
    // "Timed out" becomes "Timed out.", while a text that already ends with a full stop keeps just
    // that one.
    return trimmed.endsWith(QLatin1Char('.')) ? trimmed : trimmed + QLatin1Char('.');
}

QString whatToDo(const QUrl &url, const platform::Error &error, const QString &settingKey)
{
    // What failed after the download (reading its file) is this machine's.
    if (error.domain != MVXURLDownload::ErrorDomain)
        return {};
    // Error codes are only meaningful within their domain, so the cast must stay below the domain
    // check. A code that matches no case gets the general advice after the switch.
    switch (MVXURLDownload::Failure(error.code)) {
    case MVXURLDownload::UnknownHost:
        return failureTr("Check the server's name in the setting %1 and this computer's network connection.")
            .arg(settingKey);
    case MVXURLDownload::Refused:
        return failureTr("Check that the server runs and that the setting %1 names its address and port.")
            .arg(settingKey);
    case MVXURLDownload::NotFound:
        // For a bundled file there is no server to check, so the advice is to name one.
        if (isBundled(url))
            return failureTr("Folvio brings these files only for the printers its own stand-ins drive; for this "
                             "one, name the maker's server in the setting %1.")
                .arg(settingKey);
        return failureTr("The server does not offer it: check that the setting %1 names the right server.")
            .arg(settingKey);
    case MVXURLDownload::ServerAnswered:
    case MVXURLDownload::NotAWebLink:
    case MVXURLDownload::RedirectRefused:
    case MVXURLDownload::TooLarge:
        return failureTr("Check that the setting %1 names the right server.").arg(settingKey);
    case MVXURLDownload::NotWritten:
        return failureTr("Make room on the disk or check the permissions of your folders.");
    // The user has nothing to put right after a cancelled download, so no advice is given.
    case MVXURLDownload::Cancelled:
        return {};
    case MVXURLDownload::TimedOut:
    case MVXURLDownload::Failed:
        break;
    }
    return failureTr("Check this computer's network connection and try again.");
}

} // namespace

QString MVXDownloadFailure::serverName(const QUrl &url)
{
    if (url.isLocalFile()) {
        if (isBundled(url))
            return failureTr("the files Folvio brings (%1)").arg(QDir::cleanPath(MVXDownloadServers::bundledFolder()));
        return failureTr("the folder %1").arg(QDir::toNativeSeparators(QFileInfo(url.toLocalFile()).path()));
    }
    // port() is -1 when the URL names none, so a default port is not shown: "host" stays "host",
    // and "host:8080" keeps its port.
    return url.port() >= 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
}

QString MVXDownloadFailure::downloadMessage(const QString &what, const QUrl &url, const platform::Error &error,
                                            const QString &settingKey)
{
    // One arg() call with all four texts replaces the markers in a single pass, so a "%2" inside a
    // file name or error text is not taken for a marker. trimmed() removes the space left when
    // there is no advice.
    return failureTr("%1 could not be downloaded from %2: %3 %4")
        .arg(what, serverName(url), sentence(error.description), whatToDo(url, error, settingKey))
        .trimmed();
}

QString MVXDownloadFailure::installMessage(const QString &what, const QUrl &url, const QString &cause,
                                           const QString &settingKey)
{
    // The download itself succeeded here, so the advice concerns the file's content and not the
    // connection.
    const QString advice = isBundled(url) ? failureTr("Folvio's own files are damaged: install Folvio again.")
                                          : failureTr("The file on the server is not usable; name another server in "
                                                      "the setting %1 or ask the server's keeper to mend it.")
                                                .arg(settingKey);
    return failureTr("%1 from %2 could not be installed: %3 %4").arg(what, serverName(url), sentence(cause), advice);
}
