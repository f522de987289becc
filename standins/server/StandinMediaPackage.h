#pragma once

#include "ZipWriter.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QDateTime>
#include <QList>
#include <QString>

// A media package as the stand-in printer files and the stand-in media
// server bring it: the folder "<name>.mediapkg" with its media XML, an ICC
// profile for each media, quality and ink set (made with Little CMS, sRGB
// under the media's name: a stand-in, not a measured profile), the printers
// it is meant for, the colour workflow and its version date. Without ink sets
// the package is one for the media a Canon model database knows: the media
// keep the database's names and each of the database's print modes has one
// profile.
struct StandinMediaPackage
{
    struct Media
    {
        QByteArray type;  // the media type id, e.g. "FSGL"
        QByteArray title; // the name the menus show; its first word names the paper maker
        QByteArray group;
    };

    QString name;               // the folder's name without ".mediapkg"
    QList<Media> media;
    QByteArrayList inkSets;     // one profile per media, quality and ink set
    QByteArrayList printers;    // compatible_printers.csv records, "EPSON;SC-P800 Series"
    QDateTime version;          // version.csv: the date the package was made

    // The package's media XML: each media in the qualities Draft (90 dpi
    // source, quick to print), Normal (360) and High (720), each with its
    // profiles; for a model database's media the print modes "draft",
    // "normal" and "high".
    QByteArray mediaXml() const;
    // The package's files below `prefix` ("PrintMedia/" in a printer file,
    // "" in a media package archive).
    QList<ZipEntry> entries(const QByteArray &prefix) const;

    // A date as HTTP and "version.csv" write it: "Tue, 15 Dec 2026 21:44:32 GMT".
    static QByteArray httpDate(const QDateTime &date);
};
