/*
 * Forwards canvas drags to the scroll view they happen in, found anew from each event, so no state
 * is kept between calls.
 */
#include "views/MVXAutoscroll.h"

#include "views/MVXDocumentScrollView.h"

#include <QGraphicsSceneMouseEvent>
#include <QWidget>

namespace {

MVXDocumentScrollView *documentScrollViewOfDragEvent(const QGraphicsSceneMouseEvent &event)
{
    // The event's widget is the viewport of the view that delivered it.
    QWidget *viewport = event.widget();
    // An event without a widget, or a viewport in another kind of view, gives nullptr, and both
    // callers then do nothing.
    return qobject_cast<MVXDocumentScrollView *>(viewport ? viewport->parentWidget() : nullptr);
}

} // namespace

void autoscrollForDrag(const QGraphicsSceneMouseEvent &event)
{
    if (MVXDocumentScrollView *view = documentScrollViewOfDragEvent(event))
        view->autoscrollForDragAt(event.screenPos(), event.buttons(), event.modifiers());
}

void endAutoscrollForDrag(const QGraphicsSceneMouseEvent &event)
{
    if (MVXDocumentScrollView *view = documentScrollViewOfDragEvent(event))
        view->stopAutoscroll();
}
