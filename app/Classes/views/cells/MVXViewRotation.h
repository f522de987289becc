#pragma once

#include <QPointF>
#include <QRectF>

class MVXCanvasNode;

// Where a turned node lies in its parent: the axis-parallel bounding box of
// its bounds as the node transform places them, and that box's centre.
// Parent coordinates; a node without rotation answers its frame.
QRectF frameBoundingRect(const MVXCanvasNode &node);
QPointF frameBoundingRectCenter(const MVXCanvasNode &node);
