#pragma once

#include <QPoint>

class QGraphicsItem;
class QGraphicsSceneMouseEvent;

// Scrolls the canvas under a drag whose pointer has left it, far enough to
// show the pointer's point, once per movement of the pointer: the view
// replays the last mouse event after scrolling, and a replay must not scroll
// again (the canvas would run to its end at once). `lastScreenPosition` keeps
// the pointer's last position between the calls of one drag.
void autoscrollForDrag(const QGraphicsSceneMouseEvent &event, const QGraphicsItem &item, QPoint &lastScreenPosition);
