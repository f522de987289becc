/*
 * Holds the rows of a collection view as two parallel lists, items and their tiles, filled
 * together by setContent() and read back through the roles of data(). Captions and pictures come
 * from the tiles, while enabled state, index and active picture are asked of the items on each
 * read. The active item is kept as an itemIndex value, not a row, so it stays set when the content
 * is replaced.
 */
#include "widgets/collection/MVXCollectionContentModel.h"

#include "widgets/collection/MVXCollectionModelBase.h"

#include "platform/Assert.h"

MVXCollectionContentModel::MVXCollectionContentModel(QObject *parent) : QAbstractListModel(parent)
{
}

MVXCollectionContentModel::~MVXCollectionContentModel() = default;

void MVXCollectionContentModel::setContent(Items items, QList<MVXCollectionTile> tiles)
{
    // data() looks up both lists by the same row, so their lengths have to agree before either is
    // stored.
    FOLVIO_CHECK(qsizetype(items.size()) == tiles.size(), "one tile per item", tiles.resize(qsizetype(items.size())));
    beginResetModel();
    _items = std::move(items);
    _tiles = std::move(tiles);
    endResetModel();
}

MVXCollectionModelBase *MVXCollectionContentModel::item(qsizetype position) const
{
    // The range test comes before the cast, since −1 as size_t would be a huge index.
    return position >= 0 && position < count() ? _items[size_t(position)].get() : nullptr;
}

void MVXCollectionContentModel::setActiveItem(qint64 index)
{
    _activeItem = index;
    // With no rows, index(0) would be invalid and the last row −1, so nothing is announced.
    if (!_items.empty())
        emit dataChanged(this->index(0), this->index(int(count() - 1)),
                         {IsActiveRole, Qt::DecorationRole, PictureRole, ActivePictureRole});
}

int MVXCollectionContentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(count());
}

QVariant MVXCollectionContentModel::data(const QModelIndex &index, int role) const
{
    // Past this check the row is valid for both lists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const MVXCollectionModelBase &item = *_items[size_t(index.row())];
    const MVXCollectionTile &tile = _tiles[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return tile.caption;
    case Qt::DecorationRole:
    case PictureRole:
        return tile.picture;
    case ActivePictureRole:
        return item.activeThumbnail();
    case IsActiveRole:
        return item.itemIndex() == _activeItem;
    case IsEnabledRole:
        return item.isEnabled();
    case ItemIndexRole:
        return item.itemIndex();
    default:
        return QVariant();
    }
}

Qt::ItemFlags MVXCollectionContentModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The flags are the same for every valid row; an item's own enabled state is told by
    // IsEnabledRole alone.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
