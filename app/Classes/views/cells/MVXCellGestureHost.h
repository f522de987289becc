#pragma once

#include <QPointF>
#include <QRectF>
#include <QtGlobal>

// What the mouse gestures on one cell (its decoration and container views)
// ask while the user moves, resizes, copies or drags the cell: the handle the
// mouse went down on, whether the cell is moving, the alignment snapping of a
// single moving cell, the drag out of its place, the copy left behind and the
// size label after a resize. The cell's host gives it
// (MVXCellViewHost::gestures()) and it lives as long as the host. Lengths are
// in the page view's coordinates. GUI thread only.
class MVXCellGestureHost
{
public:
    virtual ~MVXCellGestureHost() = default;

    // The decoration handle the mouse went down on (MVXCellHandle…).
    virtual qint32 activeDecorationHandle() const = 0;
    virtual void setActiveDecorationHandle(qint32 handle) = 0;
    // The mouse moves or resizes the cell; the canvas hears when this changes.
    virtual void setMoving(bool moving) = 0;
    // A single cell starts or stops a move with alignment snapping.
    virtual void startMoving() = 0;
    virtual void stopMoving() = 0;
    // The proposed rectangle snapped to alignment lines when `alignment` is on.
    virtual QRectF movingToWithAlignment(const QRectF &rect, bool alignment) = 0;
    virtual QRectF resizingToWithAlignmentResizePositionDoProportional(const QRectF &rect, bool alignment,
                                                                       qint32 position, bool proportional) = 0;
    // The selected cells leave by drag and drop (`point` in the container's coordinates).
    virtual void startDraggingWithMouseLocation(const QPointF &point) = 0;
    // Option-drag: the cell is copied and the copy stays behind.
    virtual void makeCopyOfCell() = 0;
    // The user has just resized the cell: its size label shows for a while.
    virtual void cellResizedByUser() = 0;
};
