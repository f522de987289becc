#pragma once

#include "canvas/MVXCanvasEnvironment.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class MVXCellBorderSettings;
class QGraphicsItem;
class MVXCellViewController;
class MVXPageViewController;

// What a page view controller asks of the canvas controller: where its page
// sits on the canvas, the page order, and the canvas-wide settings. The page
// controller holds it without owning it. GUI thread only.
class MVXDocumentViewDelegate
{
public:
    virtual ~MVXDocumentViewDelegate() = default;

    // The page's paper rectangle on the canvas, document points.
    virtual QRectF frameForPage(const MVXPageViewController *controller) const = 0;
    // Position of the controller in the page order; -1 when it is not there.
    virtual qsizetype indexOfPage(const MVXPageViewController *controller) const = 0;
    virtual qsizetype getPageCount() const = 0;
    // No on roll paper; otherwise whether that page's layout places freely.
    virtual bool canAddOrDeletePageAtIndex(qsizetype index) const = 0;
    // Whether layout placeholders are drawn on empty pages.
    virtual bool shouldShowLayoutRects() const = 0;
    // Every cell of every page is deselected.
    virtual void deselectAll() = 0;

    // Batches of cell edits over all pages: the views change in between, and
    // every changed cell is written once, as one undo step, at the end.
    virtual void beginGlobalUpdatingCells() = 0;
    virtual void endGlobalUpdatingCells() = 0;
    // Operations on the selected cells of all pages. A canvas without a
    // selection of its own (a test double) does nothing.
    virtual void selectCellsUpToCell(MVXCellViewController *) {}
    virtual void setBorderForSelectedCells(const MVXCellBorderSettings &, bool) {}
    virtual QList<MVXCellViewController *> getAllSelectedCells() const { return {}; }
    virtual void moveSelectedCellContentsByDelta(const QSizeF &) {}
    virtual void rotateSelectedCells(double) {}
    virtual void resizeSelectedCellsProportionalPosition(const QSizeF &, bool, qint32) {}
    // Alignment snapping of a cell moved or resized by the mouse on `page`;
    // without alignment the rectangle comes back as proposed.
    virtual void cellStartsMovingOnPage(MVXCellViewController *, MVXPageViewController *) {}
    virtual void cellStoppedMoving(MVXCellViewController *) {}
    virtual QRectF cellMovedToRectOnPageEnableAlignment(MVXCellViewController *, const QRectF &rect,
                                                        MVXPageViewController *, bool)
    {
        return rect;
    }
    virtual QRectF cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
        MVXCellViewController *, const QRectF &rect, MVXPageViewController *, bool, qint32, bool)
    {
        return rect;
    }
    // `point`, in the coordinates of `view`'s parent, snapped to the
    // alignment lines of `page`; unchanged without alignment.
    virtual QPointF alignPointFromViewOnPage(const QPointF &point, const QGraphicsItem *, MVXPageViewController *)
    {
        return point;
    }
    virtual const MVXCanvasEnvironment &environment() const = 0;
};
