#pragma once

#include <QCache>
#include <QImage>
#include <QPair>
#include <QStyledItemDelegate>

class MVXModelledCollectionView;

// Paints the tiles of a modelled collection view from its content model: each
// tile at the prototype's size, its picture scaled down proportionally and
// centred in the prototype's picture area, its caption below, highlighted in
// one of three styles:
//   A  the item has an active thumbnail: the active tile shows it instead of
//      its picture, and nothing else marks it;
//   B  otherwise, when the view has a selected background image: the active
//      tile draws it behind itself (in the prototype's background area);
//   C  otherwise: every picture casts a shadow 1 pixel down, blue with blur
//      radius 4 for the active tile, black at 75 % with blur radius 2 for the
//      others.
// Shadows are made once per picture and kept while the content and the tile
// shape stay.
// GUI thread only.
class MVXCollectionItemPainter final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit MVXCollectionItemPainter(MVXModelledCollectionView &view);

    // Where a picture of `pictureSize` (device-independent pixels) is drawn
    // within `area`: scaled down to fit, never up, centred, on whole pixels.
    static QRect pictureFrame(const QSizeF &pictureSize, const QRect &area);

    // The shadows made so far no longer fit (new pictures, a new tile shape).
    void forgetShadows() { _shadows.clear(); }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    void drawShadow(QPainter &painter, const QImage &picture, const QRect &frame, bool active) const;

    const MVXModelledCollectionView &_view;
    // Shadows by the picture's cache key and whether they are the active one's;
    // costs in KiB.
    mutable QCache<QPair<qint64, bool>, QImage> _shadows{16 * 1024};
};
