#pragma once

#include "widgets/collection/MVXCollectionTile.h"

#include <QAbstractListModel>
#include <QList>

#include <memory>
#include <vector>

class MVXCollectionModelBase;

// The content of a modelled collection view as a list model: one row per
// item, in content order, with the tile made for it and whether it is the
// active item. The view fills it; the item painter reads it. GUI thread only.
class MVXCollectionContentModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using Items = std::vector<std::unique_ptr<MVXCollectionModelBase>>;

    enum Role {
        // QImage: the tile's picture (also Qt::DecorationRole); the caption is Qt::DisplayRole.
        PictureRole = Qt::UserRole + 1,
        // QImage: the item's activeThumbnail, null when it has none.
        ActivePictureRole,
        // bool: the item's itemIndex is the active index.
        IsActiveRole,
        IsEnabledRole,
        // qint64: the item's itemIndex.
        ItemIndexRole,
    };

    explicit MVXCollectionContentModel(QObject *parent = nullptr);
    ~MVXCollectionContentModel() override;

    // Replaces the content by `items` and their `tiles` (one each, same order).
    void setContent(Items items, QList<MVXCollectionTile> tiles);
    qsizetype count() const { return qsizetype(_items.size()); }
    // The item at `position`; nullptr outside the content.
    MVXCollectionModelBase *item(qsizetype position) const;

    // −1: none.
    qint64 activeItem() const { return _activeItem; }
    // Every tile is styled again for the new active index.
    void setActiveItem(qint64 index);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    Items _items;
    QList<MVXCollectionTile> _tiles;
    qint64 _activeItem = -1;
};
