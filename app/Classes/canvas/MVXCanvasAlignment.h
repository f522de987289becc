#pragma once

#include "canvas/MVXCellAlignment.h"
#include "views/MVXRulerClient.h"
#include "views/alignment/MVXAutoAlignmentDelegate.h"

#include <QPointF>
#include <QRectF>

#include <memory>

class MVXAutoAlignmentController;
class MVXCellViewController;
class MVXMainDocumentViewController;
class MVXPageViewController;

// The alignment lines of one canvas: the snapping of cells moved or resized
// by the mouse, with its overlay over the pages (made on first use,
// following the alignment settings at every use), and the manual lines,
// pulled out of the rulers (it is the rulers' client), dropped on a page and
// kept there as the page's guide lines. Owned by the canvas. Areas are page
// indexes. GUI thread only.
class MVXCanvasAlignment final : public MVXCellAlignment, public MVXAutoAlignmentDelegate, public MVXRulerClient
{
public:
    explicit MVXCanvasAlignment(MVXMainDocumentViewController &canvas);
    ~MVXCanvasAlignment() override;
    MVXCanvasAlignment(const MVXCanvasAlignment &) = delete;
    MVXCanvasAlignment &operator=(const MVXCanvasAlignment &) = delete;

    // The snapping and its overlay.
    MVXAutoAlignmentController &controller();

    // --- MVXCellAlignment: the automatic lines of a moving cell are those of
    // its page's paper and its other cells.
    void cellStartsMovingOnPage(MVXCellViewController *cell, MVXPageViewController *page) override;
    void cellStoppedMoving(MVXCellViewController *cell) override;
    QRectF cellMovedToRectOnPageEnableAlignment(MVXCellViewController *cell, const QRectF &rect,
                                                MVXPageViewController *page, bool enableAlignment) override;
    QRectF cellResizedToRectOnPageEnableAlignmentResizePositionDoProportional(
        MVXCellViewController *cell, const QRectF &rect, MVXPageViewController *page, bool enableAlignment,
        qint32 position, bool proportional) override;
    QPointF alignPointFromViewOnPage(const QPointF &point, const QGraphicsItem *view,
                                     MVXPageViewController *page) override;
    void manualLinesChanged() override { refreshManualLines(); }

    // Shows the pages' stored guide lines as manual lines across their pages.
    void refreshManualLines();

    // --- MVXAutoAlignmentDelegate
    QList<QRectF> getPossibleAlignmentAreas() const override;
    void addAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line) override;
    void removeAlignmentLine(const std::shared_ptr<MVXAlignmentLine> &line) override;

    // --- MVXRulerClient: a press in a ruler pulls out a manual line, which
    // follows the pointer until it is dropped on a page or discarded.
    void rulerViewHandleMouseDown(MVXRulerView &ruler, const QPointF &point) override;
    void rulerViewHandleMouseDragged(MVXRulerView &ruler, const QPointF &point) override;
    void rulerViewHandleMouseUp(MVXRulerView &ruler, const QPointF &point) override;

private:
    // A point of `ruler` in the overlay's coordinates.
    QPointF overlayPointOfRuler(const MVXRulerView &ruler, const QPointF &point);

    MVXMainDocumentViewController &_canvas;
    std::unique_ptr<MVXAutoAlignmentController> _controller;
};
