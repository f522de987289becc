/*
 * Builds the cell payload at the moment a target reads it. The dragged controllers are held by
 * guarded pointers, since they may be deleted while the drag runs; a read encodes the remaining
 * ones in their original order.
 */
#include "canvas/drag/MVXCellDragMimeData.h"

#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXCellDragData.h"
#include "document/model/MVXCell.h"

MVXCellDragMimeData::MVXCellDragMimeData(const QList<MVXCellViewController *> &cells)
{
    for (MVXCellViewController *cell : cells)
        _cells << cell;
}

QStringList MVXCellDragMimeData::formats() const
{
    return {MVXCellDragData::mimeType()};
}

bool MVXCellDragMimeData::hasFormat(const QString &mimeType) const
{
    return mimeType == MVXCellDragData::mimeType();
}

QVariant MVXCellDragMimeData::retrieveData(const QString &mimeType, QMetaType) const
{
    if (mimeType != MVXCellDragData::mimeType())
        return {};
    // Requests for other formats have returned by now and are not counted.
    ++_timesProvided;
    QList<QByteArray> items;
    for (const QPointer<MVXCellViewController> &controller : _cells)
        if (const MVXCell *cell = controller ? controller->cell() : nullptr)
            items << cell->dragData();
    // When no cell is left this still encodes an empty list, which decodes to no items.
    return MVXCellDragData::encode(items);
}
