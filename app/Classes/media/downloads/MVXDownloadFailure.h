#pragma once

#include "platform/Error.h"

#include <QString>
#include <QUrl>

// What the user is told when a file from a server (a printer file, the list
// of media packages, a media package) could not be had: what failed, from
// which server, why, and what to do about it. Only a failure that may pass by
// itself (a time-out, a broken connection) is met with "try again".
namespace MVXDownloadFailure {

// The server of `url` for people: its host (and port), or for a file: URL
// the folder it names, said to be the files Folvio brings when it is.
QString serverName(const QUrl &url);

// "<what> could not be downloaded from <server>: <cause> <what to do>" for a
// download of `url` that failed with `error` (an MVXURLDownload error).
// `settingKey` names the setting that chooses that server.
QString downloadMessage(const QString &what, const QUrl &url, const platform::Error &error,
                        const QString &settingKey);

// "<what> from <server> could not be installed: <cause>. <what to do>" for a
// file downloaded whole from `url` that is not what it should be (a damaged
// archive, contents it may not hold, one for another printer).
QString installMessage(const QString &what, const QUrl &url, const QString &cause, const QString &settingKey);

} // namespace MVXDownloadFailure
