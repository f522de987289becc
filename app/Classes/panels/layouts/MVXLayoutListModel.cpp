/*
 * Feeds the list views from rows that are replaced as a whole, never one by one. Texts are read
 * from the live template at each request, while pictures are made on demand and cached by row
 * number. An edit changes nothing here: it is passed to the handler, whose answer becomes the
 * result of setData.
 */
#include "panels/layouts/MVXLayoutListModel.h"

#include "layout/kinds/MVXLayout.h"

#include <QColor>

MVXLayoutListModel::MVXLayoutListModel(QObject *parent) : QAbstractListModel(parent) {}

QString MVXLayoutListModel::doesNotFitToolTip()
{
    return tr("Layout does not fit page");
}

void MVXLayoutListModel::setRows(QList<Row> rows)
{
    beginResetModel();
    _rows = std::move(rows);
    // The cache knows row numbers only, so an old picture would otherwise appear beside whichever
    // template now has that row.
    _pictures.clear();
    endResetModel();
}

void MVXLayoutListModel::setPictureMaker(const QSize &size, PictureMaker maker)
{
    _pictureSize = size;
    _pictureMaker = std::move(maker);
    _pictures.clear();
}

void MVXLayoutListModel::refreshTexts()
{
    // An empty list has no first or last index to announce.
    if (!_rows.isEmpty())
        emit dataChanged(index(0), index(int(_rows.size()) - 1), {Qt::DisplayRole, Qt::EditRole, DescriptionRole});
}

int MVXLayoutListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant MVXLayoutListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = _rows.at(index.row());
    const MVXLayout *layout = row.layout;
    // The pointer clears itself when the template is destroyed; the row still counts until the
    // next setRows but shows nothing.
    if (!layout)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return layout->name();
    case DescriptionRole:
        return layout->layoutDescription();
    case Qt::ToolTipRole:
        return row.fits ? QVariant() : QVariant(doesNotFitToolTip());
    case Qt::ForegroundRole:
        return QColor(row.usable ? Qt::black : Qt::gray);
    case Qt::DecorationRole:
        if (!_pictureMaker)
            return {};
        // Testing for the key, not for a null picture, means that a maker's empty result is
        // remembered too.
        if (!_pictures.contains(index.row()))
            _pictures.insert(index.row(), _pictureMaker(row, _pictureSize));
        return _pictures.value(index.row());
    default:
        return {};
    }
}

bool MVXLayoutListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !_editHandler)
        return false;
    const QStringList texts = value.toStringList();
    if (role != NameAndDescriptionRole || texts.size() != 2)
        return false;
    // The handler may reload, which replaces the rows: nothing of this row is used afterwards.
    return _editHandler(index.row(), texts.at(0), texts.at(1));
}

Qt::ItemFlags MVXLayoutListModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return Qt::NoItemFlags;
    const Row &row = _rows.at(index.row());
    Qt::ItemFlags flags = Qt::ItemNeverHasChildren;
    if (row.fits)
        flags |= Qt::ItemIsEnabled;
    if (row.usable)
        flags |= Qt::ItemIsSelectable;
    // Being switched off does not matter here: a fitting user template stays editable even when it
    // cannot be selected.
    if (row.fits && row.layout && row.layout->isCustomLayout())
        flags |= Qt::ItemIsEditable;
    return flags;
}
