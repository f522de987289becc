#pragma once

#include <QString>
#include <QStringList>

// The photo sources the media browser offers, by identifier: the Pictures
// folder, the photo catalogues (iPhoto, Aperture, Lightroom 1 to 6), Flickr,
// the Desktop folder and the iPhone. Any other source is refused.
class MVXMediaBrowserParsers
{
public:
    MVXMediaBrowserParsers() = delete;

    static const QString PicturesFolder;
    static const QString DesktopFolder;

    // The twelve identifiers in the order offered.
    static const QStringList &allowedIdentifiers();
    static bool isAllowed(const QString &identifier);
};
