#pragma once

#include "scene/MVXCanvasNode.h"

// The content of a cell: what the cell container view places inside the
// cell's borders. Its frame is always set by its owner; nothing resizes it
// automatically. GUI thread only.
class MVXCellView : public MVXCanvasNode
{
    Q_OBJECT

public:
    explicit MVXCellView(const QRectF &frame, QGraphicsItem *parent = nullptr);

    // A node that stands for the content when there is one; none here.
    virtual MVXCanvasNode *contentView() const { return nullptr; }
    virtual bool wantsProportionalResizing() const { return false; }

    // Asks `node` and every node below it to draw again: redrawing a cell
    // redraws its picture and its border.
    static void setNeedsDisplayInSubtree(MVXCanvasNode *node);
};
