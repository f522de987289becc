/*
 * Draws and sizes table rows as a delegate. Media rows go to the standard delegate unchanged,
 * while group titles are built up in layers: the style's panel, the stretched image, then bold
 * elided text. sizeHint() takes the width from the standard delegate and fixes the height.
 */
#include "media/window/MVXPrintMediaTableRowView.h"

#include "media/window/MVXMediaTableModel.h"

#include <QApplication>
#include <QPainter>

MVXPrintMediaTableRowView::MVXPrintMediaTableRowView(QObject *parent)
    : QStyledItemDelegate(parent), _backgroundImage(QStringLiteral(":/images/media-manager-bg1.png"))
{
}

void MVXPrintMediaTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    if (!index.data(MVXMediaTableModel::IsGroupRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem row = option;
    // Fills row.text and the font from the index; the title is drawn from these below.
    initStyleOption(&row, index);
    const QStyle *style = row.widget ? row.widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, row.widget);

    // Saved and restored so that the composition mode does not carry over to the text or to later
    // rows.
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter->drawImage(option.rect, _backgroundImage);
    painter->restore();

    QFont bold = row.font;
    bold.setBold(true);
    painter->save();
    painter->setFont(bold);
    painter->setPen(row.palette.color(QPalette::Text));
    // Six pixels are kept free at each side: in a row 200 wide the title is elided to 188.
    const QRect text = option.rect.adjusted(6, 0, -6, 0);
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(row.text, Qt::ElideRight, text.width()));
    painter->restore();
}

QSize MVXPrintMediaTableRowView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}
