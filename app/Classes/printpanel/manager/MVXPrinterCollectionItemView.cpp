/*
 * Draws a printer tile purely from the index's roles, so it needs no access to the tile object.
 * The background goes first, then the picture, name and status, in areas given relative to the
 * tile's corner and shifted to where the view places the row.
 */
#include "printpanel/manager/MVXPrinterCollectionItemView.h"

#include "printpanel/manager/MVXPrinterTilesModel.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace {

// `picture` scaled down (never up) to fit `area`, centred on whole pixels.
QRect fittedPictureFrame(const QSizeF &picture, const QRect &area)
{
    if (picture.isEmpty())
        return QRect();
    // In an area of 130 × 110, a picture of 260 × 110 becomes 130 × 55 and sits 27 below the top
    // (55 / 2 in whole numbers); one of 100 × 60 keeps its size, at offsets 15 and 25.
    const QSizeF fitted = picture.width() <= area.width() && picture.height() <= area.height()
                              ? picture
                              : picture.scaled(area.size(), Qt::KeepAspectRatio);
    const QSize size = fitted.toSize();
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}

} // namespace

void MVXPrinterCollectionItemView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                         const QModelIndex &index) const
{
    // The tile keeps its fixed size at the top left, even if the view offers a larger rectangle.
    const QRect tile(option.rect.topLeft(), tileSize);
    painter->save();
    painter->setClipRect(option.rect);
    if (option.state & QStyle::State_Selected)
        painter->fillRect(tile, selectedBackgroundColor());

    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    if (!picture.isNull()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The size in points counts, not in pixels: 260 × 220 pixels at a device pixel ratio of 2
        // fill the 130 × 110 area exactly.
        painter->drawImage(fittedPictureFrame(picture.deviceIndependentSize(), pictureRect.translated(tile.topLeft())),
                           picture);
    }

    // Names and states come from the user and the server: drawn as plain text, elided.
    QFont nameFont = option.font;
    nameFont.setBold(true);
    const QRect name = nameRect.translated(tile.topLeft());
    painter->setFont(nameFont);
    painter->setPen(option.palette.color(QPalette::Text));
    // Measured with the bold font it is drawn in; the metrics of option.font could let a long name
    // overrun its area.
    painter->drawText(name, Qt::AlignCenter,
                      QFontMetrics(nameFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                        name.width()));
    const QRect status = statusRect.translated(tile.topLeft());
    painter->setFont(option.font);
    painter->setPen(index.data(MVXPrinterTilesModel::ErrorRole).toBool() ? QColor(170, 30, 30)
                                                                          : option.palette.color(QPalette::Text));
    painter->drawText(status, Qt::AlignCenter,
                      option.fontMetrics.elidedText(index.data(MVXPrinterTilesModel::StatusRole).toString(),
                                                    Qt::ElideRight, status.width()));
    // Gives the view back its clip, font and pen before the next row is painted.
    painter->restore();
}

QSize MVXPrinterCollectionItemView::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return tileSize;
}
