#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QVariantMap>

// One image the media browser shows: a file of a folder, or an image of a
// photo catalogue, which is dragged as a catalogue item for the Lightroom
// bridge to export.
struct MVXMediaObject
{
    enum class Kind { File, CatalogueItem };

    Kind kind = Kind::File;
    // Shown under the thumbnail, as plain text.
    QString name;
    // The image file; a catalogue item's may be missing or none at all.
    QUrl url;
    // A catalogue item's own metadata, which may name its image file under
    // "path"; empty for files.
    QVariantMap metadata;
    // A catalogue item as dragged (with its "idGlobal"); empty for files.
    QVariantMap catalogueItem;
    // When the file was last written, as its folder was listed; no date for
    // a catalogue image.
    QDateTime modified;

    // The local file the thumbnail is made of: a file's own, a catalogue
    // item's "path"; empty when there is none.
    QString thumbnailPath() const
    {
        return kind == Kind::File ? url.toLocalFile() : metadata.value(QStringLiteral("path")).toString();
    }
};
