#pragma once

#include "scene/MVXCanvasNode.h"

#include <QGraphicsItem>

class QMimeData;

// Drag operations a drop target answers, as bits.
enum MVXDragOperation : unsigned {
    MVXDragOperationNone = 0,
    MVXDragOperationCopy = 1,
    MVXDragOperationLink = 2,
    MVXDragOperationMove = 16,
    MVXDragOperationDelete = 32,
};

// Makes a canvas node a drop target without the node knowing: an invisible
// item that takes the node's drag events first and hands them to its
// subclass. It lives as the node's child (the node deletes it) and takes
// drops for it; it may be made before the node is on a scene. A drag it
// refuses goes on to the drop targets under it.
//
// The source's allowed actions become operation bits: copy 1, link 2, move
// 16; a source that allows moving allows deleting (32) too, which Qt has no
// action for (a deleting target takes the drop as a move). GUI thread only.
class MVXDropEventFilter : public QGraphicsItem, public MVXCanvasNode::DragFilter
{
public:
    explicit MVXDropEventFilter(MVXCanvasNode *target);

    // The operation bits of a source allowing `actions`.
    static unsigned operationMask(Qt::DropActions actions);

    QRectF boundingRect() const override { return {}; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

protected:
    // The operation to offer for `data` at `scenePoint`; MVXDragOperationNone refuses.
    virtual unsigned dragOperation(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) = 0;
    // The drop of `data` at `scenePoint`.
    virtual void performDrop(const QMimeData *data, const QPointF &scenePoint, unsigned sourceMask) = 0;
    // The drag left the node, or ended on it (after performDrop).
    virtual void dragEnded() {}

    bool filterDragEvent(QEvent *event) override;
};
