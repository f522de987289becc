#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// When a printer file must be fetched: the date of the installed model's
// standard media package (its "version.csv") against the date the server
// gives its printer file.
namespace MVXPrinterFileVersion {

// A date as HTTP and "version.csv" write it: "Mon, 3 Jun 2024 10:00:00 GMT"
// (English names whatever the locale; the zone "GMT", "UTC", "UT" or an
// offset such as "+0200"). nullopt for anything else.
std::optional<QDateTime> dateFromString(const QString &text);

// The "version.csv" of the standard media package of a model in
// `supportFolder`, named with the id of the model's printer file: Epson
// standard media (its violet variant for ink type 2) or Canon media, the
// vendor in any case. Empty for a model the catalogue does not list.
QString versionFilePath(const QString &supportFolder, const QString &vendor, const QString &model, int epsonInkType);

// The date in that file: nullopt when there is no such file, it is no
// regular file, it is larger than a date can be, or it holds no date.
std::optional<QDateTime> installedDate(const QString &supportFolder, const QString &vendor, const QString &model,
                                       int epsonInkType);

// Whether the server's copy must be fetched: nothing installed, or the
// server's date more than two days after the installed one. A missing server
// date alone never asks for a download.
bool needsDownload(const std::optional<QDateTime> &installed, const std::optional<QDateTime> &server);

} // namespace MVXPrinterFileVersion
