#include "views/cells/MVXCellView.h"

#include "scene/MVXSubtreeWalk.h"

MVXCellView::MVXCellView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    // It holds the cell's content views and draws nothing itself. What they
    // draw stays within the cell: a picture larger than its cell is cropped
    // at the cell's edges, on screen, in previews and in print.
    setDrawsContent(false);
    setClipsChildren(true);
    setFrame(frame);
}

void MVXCellView::setNeedsDisplayInSubtree(MVXCanvasNode *node)
{
    if (node)
        forEachNodeInSubtree(*node, [](MVXCanvasNode &each) { each.update(); });
}
