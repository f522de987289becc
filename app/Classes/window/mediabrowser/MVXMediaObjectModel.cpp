/*
 * Holds the grid's images and their thumbnails in two lists that share row numbers. setObjects()
 * keeps the thumbnails of unchanged files and sends the remaining paths to decodeThumbnail() on
 * the model's thread pool. The future watcher brings each result back to thumbnailDecoded(), which
 * finds its row through _decodingRows and counts _pending down to the completion signal. Files
 * that failed to decode are remembered for unsettledFiles(). For a drag, mimeData() turns the
 * selected rows into file URLs and catalogue items.
 */
#include "window/mediabrowser/MVXMediaObjectModel.h"

#include "canvas/drag/MVXLightroomDragData.h"
#include "document/image/MVXImageSource.h"

#include <QHash>
#include <QMimeData>
#include <QPainter>
#include <QTextDocument>
#include <QtConcurrent>

#include <algorithm>

namespace {

constexpr int kSide = MVXMediaObjectModel::kThumbnailSize;

// The first image of the file at `path` reduced to fit a thumbnail and
// centred on a transparent square, so that every item of the grid has the
// same size; a null image when there is no file or it does not decode.
QImage decodeThumbnail(const QString &path)
{
    // A catalogue item may name no file; its null image still counts as a result.
    if (path.isEmpty())
        return {};
    auto source = MVXImageSource::sourceWithURL(QUrl::fromLocalFile(path));
    if (!source || (*source)->imageCount() == 0)
        return {};
    const platform::Result<QImage> image = (*source)->imageAtIndex(0, QSize(kSide, kSide));
    if (!image)
        return {};
    // Works on a QImage because this runs on a pool thread; the pixmap is made later, in
    // thumbnailDecoded().
    QImage thumbnail(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    // An image reduced to 96 by 64 is drawn at (0, 16), leaving 16 transparent rows above and
    // below.
    painter.drawImage(QPoint((kSide - image->width()) / 2, (kSide - image->height()) / 2), *image);
    return thumbnail;
}

} // namespace

MVXMediaObjectModel::MVXMediaObjectModel(QObject *parent)
    : QAbstractListModel(parent), _placeholder(kSide, kSide)
{
    _placeholder.fill(Qt::transparent);
    connect(&_decoded, &QFutureWatcherBase::resultReadyAt, this,
            [this](int row) { thumbnailDecoded(row, _decoded.resultAt(row)); });
}

MVXMediaObjectModel::~MVXMediaObjectModel()
{
    // Cancelling only keeps further files from being started; a decode already running has to be
    // waited for.
    _decoding.cancel();
    _decoding.waitForFinished();
}

void MVXMediaObjectModel::setObjects(QList<MVXMediaObject> objects)
{
    // The images shown now whose thumbnails have come, by file.
    QHash<QString, std::pair<QDateTime, QPixmap>> decoded;
    for (qsizetype row = 0; row < _objects.size(); ++row)
        if (!_thumbnails[row].isNull())
            decoded.insert(_objects[row].thumbnailPath(), {_objects[row].modified, _thumbnails[row]});

    // The watcher drops what the previous decoding has sent and not yet delivered.
    _decoding.cancel();
    beginResetModel();
    _objects = std::move(objects);
    _thumbnails = QList<QPixmap>(_objects.size());
    _decodingRows.clear();
    _undecodedFiles.clear();
    QStringList paths;
    for (qsizetype row = 0; row < _objects.size(); ++row) {
        const QString path = _objects[row].thumbnailPath();
        const auto kept = decoded.constFind(path);
        // The path alone is not enough, since a rewritten file keeps its path. Catalogue images
        // carry no date on either side, so they match by path.
        if (kept != decoded.cend() && kept->first == _objects[row].modified) {
            _thumbnails[row] = kept->second;
            continue;
        }
        // Results are numbered by position in `paths`, not by row: if rows 0 and 2 of four keep
        // their thumbnails, the list is 1, 3 and result 1 belongs to row 3.
        _decodingRows << int(row);
        // An empty path is queued as well, so that each queued row yields one result for _pending.
        paths << path;
    }
    // Set before the reset ends, so that a slot run by it gets the right answer from
    // thumbnailsComplete().
    _pending = paths.size();
    endResetModel();
    _decoding = paths.isEmpty() ? QFuture<QImage>() : QtConcurrent::mapped(&_pool, paths, decodeThumbnail);
    _decoded.setFuture(_decoding);
    // With nothing queued no result will come to count down, so completion is signalled here,
    // before setObjects() returns.
    if (paths.isEmpty())
        emit thumbnailsCompleted();
}

bool MVXMediaObjectModel::showsFiles(const QList<MVXMediaObject> &objects) const
{
    if (objects.size() != _objects.size())
        return false;
    // Names and catalogue metadata are not compared: a difference in those alone does not count as
    // a change. A different order does.
    for (qsizetype row = 0; row < objects.size(); ++row) {
        const MVXMediaObject &shown = _objects[row];
        if (objects[row].url != shown.url || objects[row].thumbnailPath() != shown.thumbnailPath()
            || objects[row].modified != shown.modified)
            return false;
    }
    return true;
}

QStringList MVXMediaObjectModel::unsettledFiles(const QDateTime &recent) const
{
    // Starts from a copy of the failures; the set keeps a file that also changed recently from
    // being listed twice.
    QSet<QString> files = _undecodedFiles;
    for (const MVXMediaObject &object : _objects)
        if (object.modified.isValid() && object.modified >= recent)
            files.insert(object.thumbnailPath());
    return files.values();
}

void MVXMediaObjectModel::thumbnailDecoded(int result, const QImage &thumbnail)
{
    const int row = _decodingRows.value(result, -1);
    if (row < 0)
        return;
    if (!thumbnail.isNull()) {
        _thumbnails[row] = QPixmap::fromImage(thumbnail);
        emit dataChanged(index(row), index(row), {Qt::DecorationRole});
    } else if (const QString path = _objects[row].thumbnailPath(); !path.isEmpty()) {
        // A row without a file is left out: there is nothing on disk to wait for.
        _undecodedFiles.insert(path);
    }
    // Failures count too, or one unreadable file would hold back the completion signal.
    if (--_pending == 0)
        emit thumbnailsCompleted();
}

const MVXMediaObject *MVXMediaObjectModel::objectAt(const QModelIndex &index) const
{
    // The pointer leads into _objects and is good only until the next setObjects().
    return index.isValid() && index.model() == this ? &_objects[index.row()] : nullptr;
}

int MVXMediaObjectModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_objects.size());
}

QVariant MVXMediaObjectModel::data(const QModelIndex &index, int role) const
{
    const MVXMediaObject *object = objectAt(index);
    if (!object)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return object->name;
    case Qt::ToolTipRole:
        // A tool tip that looks like markup is shown as such: give it as
        // markup that shows the name as it is.
        return Qt::convertFromPlainText(object->name);
    case Qt::DecorationRole:
        return _thumbnails[index.row()].isNull() ? _placeholder : _thumbnails[index.row()];
    default:
        return {};
    }
}

Qt::ItemFlags MVXMediaObjectModel::flags(const QModelIndex &index) const
{
    if (!objectAt(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList MVXMediaObjectModel::mimeTypes() const
{
    return {QStringLiteral("text/uri-list"), MVXLightroomDragData::mimeType()};
}

QMimeData *MVXMediaObjectModel::mimeData(const QModelIndexList &indexes) const
{
    QList<int> rows;
    for (const QModelIndex &index : indexes)
        if (objectAt(index))
            rows << index.row();
    // Indexes come in selection order and may repeat a row: 5, 2, 5 becomes 2, 5, so the images
    // are dragged once each and in grid order.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    QList<QUrl> files;
    QList<QVariantMap> catalogueItems;
    for (const int row : std::as_const(rows)) {
        const MVXMediaObject &object = _objects[row];
        if (object.kind == MVXMediaObject::Kind::File)
            files << object.url;
        else
            catalogueItems << object.catalogueItem;
    }
    // Returning no data keeps the view from starting a drag.
    if (files.isEmpty() && catalogueItems.isEmpty())
        return nullptr;
    // The caller takes ownership.
    auto *data = new QMimeData;
    if (!files.isEmpty())
        data->setUrls(files);
    if (!catalogueItems.isEmpty())
        data->setData(MVXLightroomDragData::mimeType(), MVXLightroomDragData::encode(catalogueItems));
    return data;
}

Qt::DropActions MVXMediaObjectModel::supportedDragActions() const
{
    // Without a move action the view does not remove dragged rows after a drop.
    return Qt::CopyAction | Qt::LinkAction;
}
