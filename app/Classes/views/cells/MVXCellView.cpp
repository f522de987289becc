#include "views/cells/MVXCellView.h"

#include "scene/MVXSubtreeWalk.h"

MVXCellView::MVXCellView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    // It holds the cell's content views and draws nothing itself.
    setDrawsContent(false);
    setFrame(frame);
}

void MVXCellView::setNeedsDisplayInSubtree(MVXCanvasNode *node)
{
    if (node)
        forEachNodeInSubtree(*node, [](MVXCanvasNode &each) { each.update(); });
}
