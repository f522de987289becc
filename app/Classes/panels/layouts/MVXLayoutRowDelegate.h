#pragma once

#include <QStyledItemDelegate>

// Draws a row of the layout browser's list or icon list: in the icon list
// the template's picture at the left, then its name in bold over its
// description, both in the row's text colour, as plain text. Editing a row
// opens a name field and a description field, handed to the model together
// (MVXLayoutListModel::NameAndDescriptionRole).
class MVXLayoutRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // `rowHeight` in points; `withPicture` for the icon list.
    MVXLayoutRowDelegate(int rowHeight, bool withPicture, QObject *parent = nullptr);

    // Where the picture goes in a row of `rowRect`; empty without pictures.
    QRect pictureRect(const QRect &rowRect) const;
    QSize pictureSize() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

private:
    QRect textRect(const QRect &rowRect) const;

    int _rowHeight;
    bool _withPicture;
};
