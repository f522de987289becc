/*
 * Adapts a tile's flat list to Qt's item view interface. Reads and edits pass through isRow(),
 * which also stands for "a tile is set", because rowCount() is 0 without one. A check box click
 * arrives in setData(), changes the tile, then tells the views and selectionFlagsChanged()
 * listeners.
 */
#include "media/window/MVXMediaTableModel.h"

#include "media/models/MVXPrintMediaCVModel.h"

#include <QTextDocument>

MVXMediaTableModel::MVXMediaTableModel(QObject *parent) : QAbstractTableModel(parent)
{
}

void MVXMediaTableModel::setMediaModel(MVXPrintMediaCVModel *model)
{
    // The pointer must change between the two reset calls, so that views drop their old indexes
    // and ask for the row count again.
    beginResetModel();
    _mediaModel = model;
    endResetModel();
}

void MVXMediaTableModel::refreshRows()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

bool MVXMediaTableModel::isRow(const QModelIndex &index) const
{
    // The row test turns away an index kept from a longer list; the model test, one from another
    // model.
    return index.isValid() && index.model() == this && index.column() == 0 && index.row() < rowCount();
}

int MVXMediaTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !_mediaModel)
        return 0;
    return int(_mediaModel->categorizedMediaTypes().size());
}

int MVXMediaTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant MVXMediaTableModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const auto entry = _mediaModel->mediaTypeAtIndex(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return entry->title();
    case Qt::ToolTipRole:
        // Names from downloaded media files: a tool tip would take markup in them for rich text.
        return Qt::convertFromPlainText(entry->title());
    case Qt::CheckStateRole:
        // An invalid value for a title means that no check box is drawn.
        return entry->isGroup() ? QVariant() : QVariant(int(entry->isSelected() ? Qt::Checked : Qt::Unchecked));
    case IsGroupRole:
        return entry->isGroup();
    default:
        return {};
    }
}

Qt::ItemFlags MVXMediaTableModel::flags(const QModelIndex &index) const
{
    if (!isRow(index))
        return Qt::NoItemFlags;
    if (_mediaModel->isGroupAtIndex(index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
    if (_mediaModel->isCustomAtIndex(index.row()))
        flags |= Qt::ItemIsSelectable;
    return flags;
}

bool MVXMediaTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !isRow(index))
        return false;
    const auto entry = _mediaModel->mediaTypeAtIndex(index.row());
    if (entry->isGroup())
        return false;
    const bool selected = value.toInt() == Qt::Checked;
    // The tile is changed by a toggle, so a value equal to the present one must not reach it. It
    // still counts as handled and returns true.
    if (selected != entry->isSelected()) {
        _mediaModel->toggleSelectedAtIndex(index.row());
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit selectionFlagsChanged();
    }
    return true;
}
