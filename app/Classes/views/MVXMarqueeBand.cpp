#include "views/MVXMarqueeBand.h"

#include <QPainter>

#include <cmath>

MVXMarqueeBand::MVXMarqueeBand(QGraphicsItem *parent) : MVXCanvasNode(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

QColor MVXMarqueeBand::borderColor()
{
    return QColor::fromRgbF(0.607f, 0.73f, 0.921f, 0.9f);
}

QColor MVXMarqueeBand::backgroundColor()
{
    return QColor::fromRgbF(0.607f, 0.73f, 0.921f, 0.3f);
}

void MVXMarqueeBand::paintNode(QPainter &painter, const MVXRenderContext &)
{
    // On device pixels whatever the zoom: the band is drawn in the view's pixels.
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(bounds());
    const QRectF pixels(QPointF(std::round(device.left()), std::round(device.top())),
                        QPointF(std::round(device.right()), std::round(device.bottom())));
    painter.save();
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(pixels, backgroundColor());
    painter.setPen(QPen(borderColor(), 0.0));
    painter.setBrush(Qt::NoBrush);
    if (pixels.width() >= 1.0 && pixels.height() >= 1.0)
        painter.drawRect(pixels.adjusted(0.0, 0.0, -1.0, -1.0));
    painter.restore();
}
