#pragma once

#include "window/mediabrowser/MVXMediaObject.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>

// The thumbnail grid of the media browser: the images of one source folder,
// named in plain text, with thumbnails decoded off the GUI thread (several
// at once, on a thread pool of the model's own, so that a large folder
// holds up no other work) and shown as they come. Showing other images
// cancels the decoding of the previous ones, whose thumbnails never arrive;
// the model waits for the decoding under way when it goes.
//
// Dragged images are offered as file URLs (files) and as catalogue items
// for the Lightroom bridge (catalogue images), to be linked or copied.
// GUI thread.
class MVXMediaObjectModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    // The side of a thumbnail, in pixels: images are reduced to fit and
    // centred; until decoded (or when they do not decode) it is transparent.
    static constexpr int kThumbnailSize = 96;

    explicit MVXMediaObjectModel(QObject *parent = nullptr);
    ~MVXMediaObjectModel() override;

    // Shows `objects`. An image shown already, whose file has not changed
    // since, keeps its thumbnail; the others are decoded.
    void setObjects(QList<MVXMediaObject> objects);
    const QList<MVXMediaObject> &objects() const { return _objects; }
    // Whether `objects` are the images shown, in the same order, none of
    // whose files has changed since.
    bool showsFiles(const QList<MVXMediaObject> &objects) const;
    // The files that may still be being written: those whose thumbnails did
    // not decode and those changed at `recent` or later.
    QStringList unsettledFiles(const QDateTime &recent) const;
    // The image at `index`; nullptr for an invalid index.
    const MVXMediaObject *objectAt(const QModelIndex &index) const;
    // Whether every thumbnail of the images shown has been decoded (or
    // found not to decode).
    bool thumbnailsComplete() const { return _pending == 0; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

signals:
    // The last thumbnail of the images shown has come.
    void thumbnailsCompleted();

private:
    // The `result`-th thumbnail of the decoding under way has come.
    void thumbnailDecoded(int result, const QImage &thumbnail);

    QList<MVXMediaObject> _objects;
    QList<QPixmap> _thumbnails; // null until decoded
    QList<int> _decodingRows; // the rows _decoding's results belong to, in its order
    QSet<QString> _undecodedFiles;
    QPixmap _placeholder;
    qsizetype _pending = 0;
    QThreadPool _pool;
    QFuture<QImage> _decoding;
    QFutureWatcher<QImage> _decoded; // delivers _decoding's thumbnails to this model
};
