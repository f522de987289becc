#include "views/cells/MVXCellView.h"

MVXCellView::MVXCellView(const QRectF &frame, QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setFrame(frame);
}

void MVXCellView::setNeedsDisplayInSubtree(MVXCanvasNode *node)
{
    if (!node)
        return;
    node->update();
    for (MVXCanvasNode *child : node->childNodes())
        setNeedsDisplayInSubtree(child);
}
