#pragma once

#include "platform/OwnedWorker.h"

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>

#include <memory>

class MVXImportFile;

// The thumbnails of one file's pages, made at one size off the GUI thread
// when they are first asked for, one at a time in the order asked, and kept
// in a cache of bounded size (one that dropped out is made again when asked
// again). A page that cannot be made gives a null thumbnail and is not tried
// again for this file. GUI thread only; the work is cancelled and waited for
// when the file changes and when the object goes.
class MVXPageThumbnails final : public QObject
{
    Q_OBJECT

public:
    // Thumbnails fit into `size` device pixels and carry `devicePixelRatio`.
    MVXPageThumbnails(QSize size, qreal devicePixelRatio, QObject *parent = nullptr);
    ~MVXPageThumbnails() override;

    // The file whose pages are shown from now on (nullptr: none). The file is
    // handed to the worker: only its titles and count may be asked elsewhere.
    void setFile(std::shared_ptr<MVXImportFile> file);

    // The thumbnail of `page`; a null image while it is being made (the first
    // call asks for it; thumbnailReady() tells when it is there) and for a
    // page that cannot be made.
    QImage thumbnail(quint64 page);

signals:
    void thumbnailReady(quint64 page);

private:
    static constexpr qsizetype kCacheBytes = 96 * 1024 * 1024;

    const QSize _size;
    const qreal _devicePixelRatio;
    std::shared_ptr<MVXImportFile> _file;
    QCache<quint64, QImage> _thumbnails{kCacheBytes};
    QSet<quint64> _asked; // being made now
    // Last, so that it goes first: no job outlives the file and the cache.
    platform::OwnedWorker _worker;
};
