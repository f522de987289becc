/*
 * Turns a setting into a base URL, read afresh at each call, and appends file paths to it. A blank
 * setting falls back to a local folder, which a process-wide override can replace.
 */
#include "MVXDownloadServers.h"

#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>

namespace {

QString &bundledFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString MVXDownloadServers::bundledFolder()
{
    if (!bundledFolderOverride().isEmpty())
        return bundledFolderOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/folvio/server"));
}

void MVXDownloadServers::setBundledFolder(const QString &folder)
{
    bundledFolderOverride() = folder;
}

QUrl MVXDownloadServers::serverURL(const QString &settingKey)
{
    const QString server = platform::UserDefaults::standard().stringValue(settingKey).trimmed();
    return server.isEmpty() ? QUrl::fromLocalFile(bundledFolder()) : QUrl(server);
}

QUrl MVXDownloadServers::fileURL(const QString &settingKey, const QString &path)
{
    QUrl url = serverURL(settingKey);
    QString folder = url.path();
    // `path` brings its own leading slash: folder "/a/" and path "/download/x" give
    // "/a/download/x", not "/a//download/x".
    while (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    url.setPath(folder + path);
    return url;
}
