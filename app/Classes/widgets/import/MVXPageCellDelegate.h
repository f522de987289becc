#pragma once

#include <QSize>
#include <QStyledItemDelegate>

// Draws a cell of the page picker's grid: the page's thumbnail centred in a
// square of the thumbnail size with a thin outline, its title below in one
// line (plain text, elided in the middle), and around a selected cell's
// square a frame in the highlight colour. GUI thread only.
class MVXPageCellDelegate final : public QStyledItemDelegate
{
public:
    explicit MVXPageCellDelegate(QSize thumbnailSize, QObject *parent = nullptr);

    // Where the thumbnail's square lies in a cell drawn at `cell`.
    QRect imageRect(const QRect &cell) const;
    // The width of the selection frame, in pixels; one pixel lies between it
    // and the square.
    static constexpr int kSelectionFrame = 3;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static constexpr int kPadding = 6;

    QSize _thumbnailSize;
};
