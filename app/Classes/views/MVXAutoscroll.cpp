#include "views/MVXAutoscroll.h"

#include <QGraphicsItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

void autoscrollForDrag(const QGraphicsSceneMouseEvent &event, const QGraphicsItem &item, QPoint &lastScreenPosition)
{
    if (event.screenPos() == lastScreenPosition)
        return;
    lastScreenPosition = event.screenPos();
    QWidget *viewport = event.widget();
    auto *view = qobject_cast<QGraphicsView *>(viewport ? viewport->parentWidget() : nullptr);
    if (!view || view->viewport()->rect().contains(viewport->mapFromGlobal(event.screenPos())))
        return;
    view->ensureVisible(QRectF(item.mapToScene(event.pos()), QSizeF(1.0, 1.0)), 0, 0);
}
