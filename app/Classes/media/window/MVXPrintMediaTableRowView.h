#pragma once

#include <QImage>
#include <QStyledItemDelegate>

// Paints the rows of a media table (MVXMediaTableModel) 25 pixels high: a
// media row as a check box with its title, a group title over the standard
// row background with the image "media-manager-bg1" stretched across the row
// (composited source-atop, fully opaque). Titles are plain text.
// GUI thread only.
class MVXPrintMediaTableRowView final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kRowHeight = 25;

    explicit MVXPrintMediaTableRowView(QObject *parent = nullptr);

    const QImage &backgroundImage() const { return _backgroundImage; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QImage _backgroundImage;
};
