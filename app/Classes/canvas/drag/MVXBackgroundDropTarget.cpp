/*
 * Offers deletion for cells dragged over the document view where no page lies under the pointer.
 * Each move tests the point and the payload, and the drop resolves the payload once more before
 * passing the cells on for removal of their pictures. No state is kept between these calls.
 */
#include "canvas/drag/MVXBackgroundDropTarget.h"

#include "canvas/MVXMainDocumentViewController.h"
#include "canvas/MVXPageViewController.h"
#include "canvas/drag/MVXCellDragData.h"
#include "document/model/MVXDocument.h"
#include "views/MVXDocumentView.h"
#include "views/MVXPageView.h"

#include <QMimeData>

MVXBackgroundDropTarget::MVXBackgroundDropTarget(MVXMainDocumentViewController &canvas)
    : MVXDropEventFilter(canvas.documentView()), _canvas(canvas)
{
}

QList<MVXCell *> MVXBackgroundDropTarget::droppedCells(const QMimeData *data) const
{
    MVXDocument *document = _canvas.document();
    return MVXCellDragData::cellsOf(MVXCellDragData::itemsOf(data),
                                    document ? document->managedObjectContext() : nullptr);
}

bool MVXBackgroundDropTarget::onAPage(const QPointF &scenePoint) const
{
    // Page bounds are compared in scene coordinates, the same as the point's. A page controller
    // without a view covers nothing.
    for (const MVXPageViewController *page : _canvas.pageViewControllers())
        if (const MVXPageView *view = page->pageView(); view && view->sceneBoundingRect().contains(scenePoint))
            return true;
    return false;
}

unsigned MVXBackgroundDropTarget::dragOperation(const QMimeData *data, const QPointF &scenePoint,
                                                unsigned sourceMask)
{
    // The cheap tests come first, so the payload is decoded only for a point off the pages.
    if (!data || !(sourceMask & MVXDragOperationDelete) || onAPage(scenePoint))
        return MVXDragOperationNone;
    return droppedCells(data).isEmpty() ? MVXDragOperationNone : MVXDragOperationDelete;
}

void MVXBackgroundDropTarget::performDrop(const QMimeData *data, const QPointF &, unsigned)
{
    // Cells are looked up again here, so the removal works on what the payload names now, not on
    // the answer given to the last move.
    MVXCellDragData::removePicturesOf(droppedCells(data), _canvas.document(),
                                      *_canvas.environment().notificationCenter);
}
