#pragma once

#include <QDateTime>
#include <QString>

// What a media server would serve for the printers of the stand-in printer
// files: the package list "packages.plist" (an XML property list as the media
// manager reads it), and for each package its media XML ("<name>/media.xml",
// which the media manager shows before installing) and its archive
// ("<name>.zip").
namespace StandinMediaServer {

// Writes the list and the packages into `folder`, each package of version 1
// made on `version`; false when a file could not be written.
bool write(const QString &folder, const QDateTime &version);

} // namespace StandinMediaServer
