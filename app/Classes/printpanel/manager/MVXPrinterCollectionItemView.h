#pragma once

#include "printpanel/manager/MVXPrinterCollectionModel.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QStyledItemDelegate>

// Paints the print manager's printer tiles (rows of MVXPrinterTilesModel):
// the printer's picture in the picture area, its name and its status below
// in plain text, all on a light grey (white 0.76) while the tile is selected
// and on nothing otherwise. GUI thread only.
class MVXPrinterCollectionItemView final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr QSize tileSize{150, 168};
    // In the tile's coordinates.
    static constexpr QRect pictureRect{QPoint(10, 6), MVXPrinterCollectionModel::thumbnailSize};
    static constexpr QRect nameRect{4, 120, 142, 20};
    static constexpr QRect statusRect{4, 140, 142, 18};

    // The selected tile's background.
    static QColor selectedBackgroundColor() { return QColor::fromRgbF(0.76f, 0.76f, 0.76f, 1.0f); }

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
