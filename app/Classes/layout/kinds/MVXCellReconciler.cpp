/*
 * Matches computed placements with the cells images already have and calls back to update, create
 * or remove cells. Each image's cells are listed once per run in a hash, and the placement's
 * instance number is the position in that list. Surplus cells go as soon as an image is placed;
 * covered images without a placement are emptied last. One stop flag, set by the callables, ends
 * every loop.
 */
#include "MVXCellReconciler.h"

#include "document/image/MVXImage.h"
#include "document/model/MVXImageContent.h"
#include "layout/packing/MVXBinItem.h"

#include "platform/Assert.h"

#include <algorithm>

// The callables are kept as references, so the caller's objects must outlive this one.
MVXCellReconciler::MVXCellReconciler(CellOrder order, const MVXLayout::CreateCellBlock &createCellBlock,
                                     const MVXLayout::UpdateCellBlock &updateCellBlock,
                                     const MVXLayout::RemoveCellBlock &removeCellBlock)
    : _order(order), _createCellBlock(createCellBlock), _updateCellBlock(updateCellBlock),
      _removeCellBlock(removeCellBlock)
{}

void MVXCellReconciler::reconcile(const QList<MVXCellPlacement> &placements, const QList<MVXImage *> &covered)
{
    // The stop flag is not reset: once a callable has set it, further calls do nothing.
    _cells.clear();
    _removed = false;
    for (const MVXCellPlacement &placement : placements) {
        if (_stop)
            return;
        place(placement);
    }
    for (MVXImage *image : covered) {
        if (_stop)
            return;
        // Ask the hash before calling cellsOf(), which would itself add the image.
        if (!_cells.contains(image))
            removeFrom(cellsOf(image), 0);
    }
}

QList<MVXCell *> &MVXCellReconciler::cellsOf(MVXImage *image)
{
    // The returned reference points into the hash and holds only until another image is inserted,
    // so place() fetches it anew for each placement.
    auto found = _cells.find(image);
    if (found != _cells.end())
        return *found;
    QList<MVXCell *> cells;
    const QList<MVXImageContent *> contents =
        _order == CellOrder::ByPosition ? image->sortedImageContents() : image->imageContents();
    for (const MVXImageContent *content : contents) {
        // A placement without a cell shows nowhere: it has no cell to keep.
        if (MVXCell *cell = content->cell())
            cells << cell;
    }
    return *_cells.insert(image, cells);
}

void MVXCellReconciler::place(const MVXCellPlacement &placement)
{
    if (!placement.image) {
        FOLVIO_ASSERT(placement.cell, return);
        _updateCellBlock(placement.cell, placement.page, placement.rect, placement.rotation, _stop);
        return;
    }
    FOLVIO_ASSERT(placement.instance >= 0 && placement.instance < placement.instanceCount, return);
    QList<MVXCell *> &cells = cellsOf(placement.image);
    if (placement.instance < cells.size()) {
        _updateCellBlock(cells.at(placement.instance), placement.page, placement.rect, placement.rotation, _stop);
    } else {
        // Earlier instances that have no cell yet get theirs here too; their
        // own placements move them.
        while (cells.size() <= placement.instance && !_stop) {
            MVXCell *created =
                _createCellBlock(placement.image, placement.page, placement.rect, placement.rotation, _stop);
            FOLVIO_ASSERT(created, return);
            cells << created;
        }
    }
    // With 5 cells and an instance count of 2, the first placement already removes positions 2, 3
    // and 4; later placements of the image find nothing left to trim.
    if (!_stop && cells.size() > placement.instanceCount)
        removeFrom(cells, placement.instanceCount);
}

void MVXCellReconciler::removeFrom(QList<MVXCell *> &cells, qsizetype first)
{
    for (qsizetype i = first; i < cells.size() && !_stop; ++i) {
        _removeCellBlock(cells.at(i), _stop);
        _removed = true;
    }
    // The minimum keeps resize() from growing a shorter list with null cells.
    cells.resize(std::min(first, cells.size()));
}

MVXImage *MVXCellReconciler::imageOfItem(const MVXBinItem &item)
{
    // The cast checks no type: a managed object stored in the item must be an image. A variant
    // holding something else gives null.
    return static_cast<MVXImage *>(qvariant_cast<store::ManagedObject *>(item.representedObject()));
}
