#pragma once

#include "window/mediabrowser/MVXMediaObject.h"

#include <QList>
#include <QString>

// A folder of a media source, as the source list shows it.
struct MVXMediaFolder
{
    // The source's name for the folder, handed back to folders() and objects().
    QString key;
    // Shown as plain text.
    QString name;
};

// A place the media browser shows images from (a folder of the user's, a
// photo catalogue): folders within it, each holding images. Reading may
// touch the disk; GUI thread.
class MVXMediaSource
{
public:
    virtual ~MVXMediaSource() = default;

    // Shown as plain text.
    virtual QString name() const = 0;
    // The folders inside `folder` (an empty key: the source's top), in the
    // order shown.
    virtual QList<MVXMediaFolder> folders(const QString &folder) const = 0;
    // The images in `folder` itself (an empty key: the source's top), in the
    // order shown.
    virtual QList<MVXMediaObject> objects(const QString &folder) const = 0;
    // The directory on disk whose files are `folder`'s images, watched so
    // that the grid follows what arrives in it or leaves it; empty for a
    // source that has none.
    virtual QString directoryOf(const QString & /*folder*/) const { return {}; }
};
