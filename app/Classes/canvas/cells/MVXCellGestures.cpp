/*
 * Passes what a mouse gesture on one cell asks for to the canvas, the drag source and the
 * document, naming the cell to them by its controller. Rectangles the canvas has adjusted go
 * straight back to the caller and are not kept. Only the moving flag is state of its own here, and
 * its changes are posted with the document as sender.
 */
#include "canvas/cells/MVXCellGestures.h"

#include "canvas/cells/MVXCellCanvas.h"
#include "canvas/cells/MVXCellViewController.h"
#include "canvas/drag/MVXCellDragSource.h"
#include "document/model/MVXCell.h"
#include "document/model/MVXDocument.h"
#include "views/cells/MVXCellContainerView.h"
#include "views/cells/MVXCellNotifications.h"

#include "platform/NotificationCenter.h"

#include <utility>

MVXCellGestures::MVXCellGestures(Inputs inputs)
    : _inputs(std::move(inputs)), _cell(_inputs.cell), _document(_inputs.document), _container(_inputs.container)
{
}

void MVXCellGestures::setMoving(bool moving)
{
    // A repeated value posts nothing, so observers hear one notification for each real change.
    if (moving == _moving)
        return;
    _inputs.center->post(moving ? MVXCellStartedMovingNotification : MVXCellStoppedMovingNotification, _document,
                         {{MVXCellViewControllerKey, QVariant::fromValue<QObject *>(_inputs.cellOnCanvas)}});
    _moving = moving;
}

void MVXCellGestures::startMoving()
{
    _inputs.canvas->cellStartsMoving(_inputs.cellOnCanvas);
}

void MVXCellGestures::stopMoving()
{
    _inputs.canvas->cellStoppedMoving(_inputs.cellOnCanvas);
}

QRectF MVXCellGestures::movingToWithAlignment(const QRectF &rect, bool alignment)
{
    return _inputs.canvas->cellMovedToRectEnableAlignment(_inputs.cellOnCanvas, rect, alignment);
}

QRectF MVXCellGestures::resizingToWithAlignmentResizePositionDoProportional(const QRectF &rect, bool alignment,
                                                                            qint32 position, bool proportional)
{
    return _inputs.canvas->cellResizedToRectEnableAlignmentResizePositionDoProportional(
        _inputs.cellOnCanvas, rect, alignment, position, proportional);
}

void MVXCellGestures::startDraggingWithMouseLocation(const QPointF &)
{
    MVXCellDragSource::startDragLater(*_inputs.cellOnCanvas);
}

void MVXCellGestures::makeCopyOfCell()
{
    if (!_inputs.transformable() || !_document || !_cell)
        return;
    _document->makeCopyOfCell(_cell);
    // Adding the container to the parent it already has brings it back above the copy just made.
    if (_container && _container->parentNode())
        _container->parentNode()->addChildNode(_container);
}

void MVXCellGestures::cellResizedByUser()
{
    _inputs.resizedByUser();
}
