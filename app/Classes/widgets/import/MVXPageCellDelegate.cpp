/*
 * Draws each cell from top to bottom: thumbnail and outline, selection frame, then title. paint()
 * and sizeHint() both build on the thumbnail size and kPadding, so a change to the spacing in one
 * has to be made in the other.
 */
#include "widgets/import/MVXPageCellDelegate.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

MVXPageCellDelegate::MVXPageCellDelegate(QSize thumbnailSize, QObject *parent)
    : QStyledItemDelegate(parent), _thumbnailSize(thumbnailSize)
{
}

QRect MVXPageCellDelegate::imageRect(const QRect &cell) const
{
    return QRect(QPoint(cell.left() + (cell.width() - _thumbnailSize.width()) / 2, cell.top() + kPadding),
                 _thumbnailSize);
}

void MVXPageCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QPalette &palette = option.palette;
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect square = imageRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);

    const QImage thumbnail = index.data(Qt::DecorationRole).value<QImage>();
    QRect outline = square;
    if (!thumbnail.isNull()) {
        // Measured in device-independent pixels, so a 256 x 200 image of ratio 2 counts as 128 x
        // 100. Scaling also enlarges: in a square of 128, a 32 x 16 image is drawn at 128 x 64.
        const QSize shown = thumbnail.deviceIndependentSize().toSize().scaled(square.size(), Qt::KeepAspectRatio);
        outline = QRect(QPoint(0, 0), shown);
        outline.moveCenter(square.center());
        painter->drawImage(outline, thumbnail);
    }
    painter->setPen(palette.color(QPalette::Mid));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws its right and bottom lines just past the rectangle; taking one off
    // each keeps the outline within the thumbnail's edge.
    painter->drawRect(outline.adjusted(0, 0, -1, -1));
    if (selected) {
        // A ring just outside the square, whatever the thumbnail's shape.
        QPainterPath frame;
        // With the odd-even rule the area inside both rectangles stays unfilled. The ring runs
        // from 1 to 4 pixels outside the square, which fits into the padding of 6.
        frame.setFillRule(Qt::OddEvenFill);
        frame.addRect(square.adjusted(-1 - kSelectionFrame, -1 - kSelectionFrame, 1 + kSelectionFrame,
                                      1 + kSelectionFrame));
        frame.addRect(square.adjusted(-1, -1, 1, 1));
        painter->fillPath(frame, palette.color(QPalette::Highlight));
    }

    const QRect title(option.rect.left() + kPadding, square.bottom() + kPadding, option.rect.width() - 2 * kPadding,
                      option.fontMetrics.height());
    const QString text =
        option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, title.width());
    if (selected) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette.color(QPalette::Highlight));
        // The 2 extra pixels on each side stay inside the cell, since the title is inset by
        // kPadding.
        painter->drawRoundedRect(title.adjusted(-2, 0, 2, 0), 4, 4);
        painter->setPen(palette.color(QPalette::HighlightedText));
    } else {
        painter->setPen(palette.color(QPalette::Text));
    }
    painter->drawText(title, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter->restore();
}

QSize MVXPageCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Three paddings in height: above the square, between square and title, and below the title. A
    // thumbnail of 128 and a font height of 16 give 140 x 162.
    return QSize(_thumbnailSize.width() + 2 * kPadding,
                 _thumbnailSize.height() + 3 * kPadding + option.fontMetrics.height());
}
