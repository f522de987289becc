#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

class MVXCellViewController;
class MVXPageViewController;
class QGraphicsItem;

// The snapping of a cell moved or resized by the mouse on a page of the
// canvas to the alignment lines of that page: the paper's edges and centre,
// the page's other cells and its manual lines. Rectangles and points are in
// the coordinates of the cell view's parent; without alignment they come
// back as proposed. The pages' cells ask it through their canvas
// (MVXDocumentViewDelegate::alignment). GUI thread only.
class MVXCellAlignment
{
public:
    virtual ~MVXCellAlignment() = default;

    // A single cell of `page` starts moving (`page` nullptr: none, nothing
    // to align to), and stops.
    virtual void cellStartsMovingOnPage(MVXCellViewController *cell, MVXPageViewController *page) = 0;
    virtual void cellStoppedMoving(MVXCellViewController *cell) = 0;
    virtual QRectF cellMovedToRectOnPageEnableAlignment(MVXCellViewController *cell, const QRectF &rect,
                                                        MVXPageViewController *page, bool enableAlignment) = 0;
    virtual QRectF cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
        MVXCellViewController *cell, const QRectF &rect, MVXPageViewController *page, bool enableAlignment,
        qint32 position, bool proportional) = 0;
    // `point`, in the coordinates of `view`'s parent, snapped to the
    // alignment lines of `page`; a coordinate of 0 may snap too.
    virtual QPointF alignPointFromViewOnPage(const QPointF &point, const QGraphicsItem *view,
                                             MVXPageViewController *page) = 0;
    // A page's manual lines changed without the lines' own drag (an undo,
    // a redo): the lines shown follow.
    virtual void manualLinesChanged() = 0;
};
