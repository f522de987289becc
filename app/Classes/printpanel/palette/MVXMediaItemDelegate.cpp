#include "MVXMediaItemDelegate.h"

void MVXMediaItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const int level = index.data(IndentationLevelRole).toInt();
    if (level <= 0)
        return;
    // An empty decoration as wide as the indentation keeps the text clear of
    // the left edge while the highlight still spans the whole row.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->icon = QIcon();
    option->decorationSize = QSize(level * IndentationStep, 1);
}
