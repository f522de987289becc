/*
 * Feeds the grid from one open file. Titles are read from the file on request, while thumbnails
 * come from MVXPageThumbnails: a request may find none yet, and thumbnailReady later makes the
 * view ask for that row again.
 */
#include "widgets/import/MVXPagePickerModel.h"

#include "widgets/import/MVXImportFile.h"
#include "widgets/import/MVXPageThumbnails.h"

#include <algorithm>
#include <limits>

MVXPagePickerModel::MVXPagePickerModel(QSize thumbnailSize, qreal devicePixelRatio, QObject *parent)
    : QAbstractListModel(parent),
      _thumbnails(new MVXPageThumbnails(thumbnailSize * devicePixelRatio, devicePixelRatio, this))
{
    connect(_thumbnails, &MVXPageThumbnails::thumbnailReady, this, [this](quint64 page) {
        // A page beyond the present rows has no valid index to announce, so it is ignored.
        if (page < quint64(_rows)) {
            const QModelIndex row = index(int(page));
            emit dataChanged(row, row, {Qt::DecorationRole});
        }
    });
}

MVXPagePickerModel::~MVXPagePickerModel() = default;

void MVXPagePickerModel::setFile(std::shared_ptr<MVXImportFile> file)
{
    beginResetModel();
    // The thumbnails get their copy of the pointer first, because the next line moves it away and
    // would leave them an empty one.
    _thumbnails->setFile(file);
    _file = std::move(file);
    // A view shows at most int rows.
    _rows = _file ? int(std::min<quint64>(_file->pageCount(), std::numeric_limits<int>::max())) : 0;
    endResetModel();
}

int MVXPagePickerModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : _rows;
}

QVariant MVXPagePickerModel::data(const QModelIndex &index, int role) const
{
    // This also guards _file: without a file there are 0 rows, so no index passes and the null
    // pointer is not used.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto page = quint64(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return _file->pageTitle(page);
    case Qt::DecorationRole:
        if (const QImage thumbnail = _thumbnails->thumbnail(page); !thumbnail.isNull())
            return thumbnail;
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags MVXPagePickerModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
