/*
 * Translates a node's drag events into operation bits for the subclass and turns its answer back
 * into a Qt action. Enter, move and drop take the same route: operationMask, dragOperation, then
 * actionFor. performDrop runs only when that route gives a usable action, and both a leave and a
 * drop finish with dragEnded, so state kept for one drag can be cleared there.
 */
#include "canvas/drag/MVXDropEventFilter.h"

#include <QGraphicsSceneDragDropEvent>

namespace {

// The Qt action for `operation` among those the source allows: moving and
// deleting need a move; a link may be taken as a copy.
Qt::DropAction actionFor(unsigned operation, Qt::DropActions possible)
{
    // Tested first, so a mixed answer is a move or nothing: move with copy (16 | 1 = 17) from a
    // source that allows only copying is ignored, not copied.
    if (operation & (MVXDragOperationMove | MVXDragOperationDelete))
        return possible & Qt::MoveAction ? Qt::MoveAction : Qt::IgnoreAction;
    if (operation & MVXDragOperationLink) {
        if (possible & Qt::LinkAction)
            return Qt::LinkAction;
        return possible & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
    }
    if (operation & MVXDragOperationCopy)
        return possible & Qt::CopyAction ? Qt::CopyAction : Qt::IgnoreAction;
    return Qt::IgnoreAction;
}

} // namespace

MVXDropEventFilter::MVXDropEventFilter(MVXCanvasNode *target) : QGraphicsItem(target)
{
    setFlag(QGraphicsItem::ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    target->setAcceptDrops(true);
    filterDragsOf(*target);
}

unsigned MVXDropEventFilter::operationMask(Qt::DropActions actions)
{
    unsigned mask = MVXDragOperationNone;
    if (actions & Qt::CopyAction)
        mask |= MVXDragOperationCopy;
    if (actions & Qt::LinkAction)
        mask |= MVXDragOperationLink;
    // A source that allows copying and moving gives 1 | 16 | 32 = 49.
    if (actions & Qt::MoveAction)
        mask |= MVXDragOperationMove | MVXDragOperationDelete;
    return mask;
}

bool MVXDropEventFilter::filterDragEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove: {
        auto *drag = static_cast<QGraphicsSceneDragDropEvent *>(event);
        const unsigned mask = operationMask(drag->possibleActions());
        const Qt::DropAction action =
            actionFor(dragOperation(drag->mimeData(), drag->scenePos(), mask), drag->possibleActions());
        if (action == Qt::IgnoreAction) {
            drag->ignore();
        } else {
            drag->setDropAction(action);
            drag->accept();
        }
        return true;
    }
    case QEvent::GraphicsSceneDragLeave:
        event->accept();
        dragEnded();
        return true;
    case QEvent::GraphicsSceneDrop: {
        auto *drop = static_cast<QGraphicsSceneDragDropEvent *>(event);
        const unsigned mask = operationMask(drop->possibleActions());
        // The operation is worked out again from the drop's own point and actions, so an offer
        // made during an earlier move does not decide the drop.
        const Qt::DropAction action =
            actionFor(dragOperation(drop->mimeData(), drop->scenePos(), mask), drop->possibleActions());
        if (action == Qt::IgnoreAction) {
            drop->ignore();
            dragEnded();
            return true;
        }
        drop->setDropAction(action);
        drop->accept();
        performDrop(drop->mimeData(), drop->scenePos(), mask);
        dragEnded();
        return true;
    }
    default:
        return false;
    }
}
