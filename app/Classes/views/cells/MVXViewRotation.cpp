/*
 * Computes a turned node's upright box by mapping its bounds through its transform.
 */
#include "views/cells/MVXViewRotation.h"

#include "scene/MVXCanvasNode.h"

QRectF frameBoundingRect(const MVXCanvasNode &node)
{
    return node.transform().mapRect(node.bounds());
}

QPointF frameBoundingRectCenter(const MVXCanvasNode &node)
{
    return frameBoundingRect(node).center();
}
