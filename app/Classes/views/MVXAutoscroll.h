#pragma once

class QGraphicsSceneMouseEvent;

// A drag on the canvas moved (`event`): when the pointer has left the
// visible area, the canvas scrolls after it and keeps scrolling while it
// stands outside (MVXDocumentScrollView::autoscrollForDragAt). Outside a
// document canvas nothing happens.
void autoscrollForDrag(const QGraphicsSceneMouseEvent &event);
// The drag of `event` ended: the canvas stops scrolling after it.
void endAutoscrollForDrag(const QGraphicsSceneMouseEvent &event);
