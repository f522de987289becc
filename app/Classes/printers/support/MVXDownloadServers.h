#pragma once

#include <QString>
#include <QUrl>

// Where printer files and media packages come from. A setting names a
// server: its scheme, host and port, and the folder its files lie under
// (none for a maker's server). While it names none, the files this program
// brings are the source: the folder "share/folvio/server" beside the
// program's folder, laid out as a server lays out its files and read through
// a file: URL, which the downloads answer as a server would.
//
// GUI thread (the settings are read).
namespace MVXDownloadServers {

// The folder of the printer files and media packages the program brings.
QString bundledFolder();
// Makes `folder` the bundled folder; empty: the one beside the program
// again. The program's tests, which run from folders of their own, name the
// build's.
void setBundledFolder(const QString &folder);

// The server the setting `settingKey` names, else the bundled folder.
QUrl serverURL(const QString &settingKey);
// That server's file at `path` (absolute on the server, "/download/…").
QUrl fileURL(const QString &settingKey, const QString &path);

} // namespace MVXDownloadServers
