/*
 * Keeps the fixed list of media source identifiers the media browser accepts and tests single
 * identifiers against it.
 */
#include "window/mediabrowser/MVXMediaBrowserParsers.h"

// These two must be initialised before the first call of allowedIdentifiers(), which copies them
// into its list once. A call from a static initialiser in another source file could come too
// early.
const QString MVXMediaBrowserParsers::PicturesFolder = QStringLiteral("com.folvio.folder.Pictures");
const QString MVXMediaBrowserParsers::DesktopFolder = QStringLiteral("com.folvio.folder.Desktop");

const QStringList &MVXMediaBrowserParsers::allowedIdentifiers()
{
    static const QStringList identifiers{PicturesFolder,
                                         QStringLiteral("com.folvio.iPhotoParser"),
                                         QStringLiteral("com.folvio.ApertureParser"),
                                         QStringLiteral("com.folvio.Lightroom1Parser"),
                                         QStringLiteral("com.folvio.Lightroom2Parser"),
                                         QStringLiteral("com.folvio.Lightroom3Parser"),
                                         QStringLiteral("com.folvio.Lightroom4Parser"),
                                         QStringLiteral("com.folvio.Lightroom5Parser"),
                                         QStringLiteral("com.folvio.Lightroom6Parser"),
                                         QStringLiteral("com.folvio.FlickrParser"),
                                         DesktopFolder,
                                         QStringLiteral("com.folvio.iPhoneParser")};
    return identifiers;
}

bool MVXMediaBrowserParsers::isAllowed(const QString &identifier)
{
    // The whole identifier must match, including case: the Pictures identifier written in lower
    // case is refused, and so is an empty string.
    return allowedIdentifiers().contains(identifier);
}
