#pragma once

#include "layout/kinds/MVXLayout.h"

#include <QHash>
#include <QList>
#include <QRectF>

class MVXBinItem;
class MVXCell;
class MVXImage;
class MVXPage;

// Where a layout wants one cell: the `instance`-th (from 0) of the
// `instanceCount` cells that `image` is to have, on `page` at `rect` (page
// coordinates, points) turned by `rotation` degrees. A placement without an
// image moves `cell`, a cell that shows no picture, and nothing else.
struct MVXCellPlacement
{
    MVXImage *image = nullptr;
    qsizetype instance = 0;
    qsizetype instanceCount = 1;
    MVXPage *page = nullptr;
    QRectF rect;
    double rotation = 0.0;
    MVXCell *cell = nullptr;
};

// Brings the cells that exist in line with the placements a layout computed,
// through the layout's create, update and remove callables: the n-th
// placement of an image takes the image's n-th existing cell, a placement
// without a cell of its own gets a new one, and the cells beyond the image's
// instance count go. Every layout kind computes its placements and hands them
// over here, so all kinds agree on which cell is kept.
//
// Lives for one rebuild of one layout. GUI thread only, like the model.
class MVXCellReconciler
{
public:
    // How an image's existing cells are counted: in the order of its image
    // contents as stored, or by their place on the page (y, then x).
    enum class CellOrder { Stored, ByPosition };

    MVXCellReconciler(CellOrder order, const MVXLayout::CreateCellBlock &createCellBlock,
                      const MVXLayout::UpdateCellBlock &updateCellBlock,
                      const MVXLayout::RemoveCellBlock &removeCellBlock);
    Q_DISABLE_COPY_MOVE(MVXCellReconciler)

    // Applies `placements` in their order. An image's cells are counted once,
    // when its first placement comes, so that moving them meanwhile changes
    // nothing; a placement whose instance lies beyond the image's cells makes
    // the missing ones there first (a later placement moves them). Then every
    // image of `covered` that no placement named loses all its cells: a cell
    // that no slot of the layout covers would stay where it was, under the new
    // ones. Stops as soon as a callable sets the stop flag.
    void reconcile(const QList<MVXCellPlacement> &placements, const QList<MVXImage *> &covered = {});

    // The image a packed bin item stands for (its represented object).
    static MVXImage *imageOfItem(const MVXBinItem &item);

    // Whether a callable set the stop flag.
    bool stopped() const { return _stop; }
    // Whether the last reconcile() removed cells.
    bool removedCells() const { return _removed; }

private:
    void place(const MVXCellPlacement &placement);
    QList<MVXCell *> &cellsOf(MVXImage *image);
    // Removes `cells` from position `first` on.
    void removeFrom(QList<MVXCell *> &cells, qsizetype first);

    const CellOrder _order;
    const MVXLayout::CreateCellBlock &_createCellBlock;
    const MVXLayout::UpdateCellBlock &_updateCellBlock;
    const MVXLayout::RemoveCellBlock &_removeCellBlock;
    // The cells of each image placed so far, in the chosen order.
    QHash<MVXImage *, QList<MVXCell *>> _cells;
    bool _stop = false;
    bool _removed = false;
};
