/*
 * Maps the node's bounds to device space, rounds each edge to a whole pixel and paints there with
 * the painter's transform reset, so that zooming does not thicken the frame.
 */
#include "views/MVXMarqueeBand.h"

#include "widgets/controls/MVXBorderedView.h"

#include <QPainter>

#include <cmath>

MVXMarqueeBand::MVXMarqueeBand(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void MVXMarqueeBand::paintNode(QPainter &painter, const MVXRenderContext &)
{
    // On device pixels whatever the zoom: the band is drawn in the view's pixels.
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(bounds());
    // The edges are rounded, not the width: 10.4 to 20.6 becomes 10 to 21, and toRect() below then
    // changes nothing.
    const QRectF pixels(QPointF(std::round(device.left()), std::round(device.top())),
                        QPointF(std::round(device.right()), std::round(device.bottom())));
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    MVXBorderedView::drawBorderedRect(painter, pixels.toRect(), MVXBorderedView::defaultBackgroundColor(),
                                      MVXBorderedView::defaultBorderColor());
    painter.restore();
}
