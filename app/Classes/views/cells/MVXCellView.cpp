#include "views/cells/MVXCellView.h"

#include "scene/MVXSubtreeWalk.h"

MVXCellView::MVXCellView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setFrame(frame);
}

void MVXCellView::setNeedsDisplayInSubtree(MVXCanvasNode *node)
{
    if (node)
        forEachNodeInSubtree(*node, [](MVXCanvasNode &each) { each.update(); });
}
