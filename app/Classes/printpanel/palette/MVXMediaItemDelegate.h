#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the media pop-up: a row whose IndentationLevelRole is n
// starts n indentation steps further right, so media sit under their
// headings. GUI thread only.
class MVXMediaItemDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int IndentationLevelRole = Qt::UserRole + 1;
    static constexpr int IndentationStep = 16;

    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
