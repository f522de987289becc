#pragma once

#include "MVXMediaOptions.h"

#include "platform/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>

class MVXPrintMedia;

// The error domain of media packages and of the media files they hold.
inline const QString MVXMediaPackageErrorDomain = QStringLiteral("folvio.media.package");

// Writes a custom media entry into a media XML: the entry replaces the first
// child of the root that carries the media's name and becomes the root's
// last child; everything else of the document is copied as it was read.
class MVXCustomMediaWriter
{
public:
    struct Profile
    {
        QString quality;   // "draft", "normal" or "high"
        QString fileName;  // plain file name in the package's "Profiles"
    };

    // The document `existing` (empty: a new one) with the entry of `media`
    // (its name, base media and the advanced settings of `family` that differ
    // from their defaults) for `inkSet` and `profiles` (in the order
    // written). An existing document that is not a media XML, is malformed,
    // declares a document type or has an element of more attributes than any
    // real one has is an error, and so is a media name, base media name or ink
    // set holding characters XML cannot carry: nothing is to be written then.
    static platform::Result<QByteArray> write(const QByteArray &existing, const MVXPrintMedia &media,
                                              MVXMediaOptions::Family family, const QString &inkSet,
                                              const QList<Profile> &profiles);
};
