#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// What one tile of a modelled collection view shows: its picture and its
// caption (plain text).
struct MVXCollectionTile
{
    QImage picture;
    QString caption;
};

// The tile every item of a view is made from: its size, which all tiles take,
// and where the picture, the caption, the background image of the active
// tile (highlight style B) and the tile's widgets (see
// MVXModelledCollectionView::setTileWidget) go, in the tile's coordinates. A
// null backgroundRect gives the background image the whole tile.
struct MVXCollectionTilePrototype
{
    QSize size{104, 124};
    QRect pictureRect{8, 6, 88, 92};
    QRect captionRect{4, 102, 96, 18};
    QRect backgroundRect;
    QRect widgetRect;
};
