/*
 * Holds the drawing helpers the other controls share: gradient fill, pixel frame and blank canvas.
 */
#include "widgets/controls/MVXControlPainting.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <numbers>

void MVXDrawGradient(QPainter &painter, const QRectF &rect, const MVXGradientColors &colors, double degrees)
{
    const double radians = degrees * std::numbers::pi / 180.0;
    // Screen y grows downwards.
    const QPointF direction(std::cos(radians), -std::sin(radians));
    // Half the rectangle's extent along the direction. For 200 × 40 at -90 degrees the direction
    // is (0, 1) and the reach 20, so the gradient runs from the top edge to the bottom.
    const double reach = std::abs(direction.x()) * rect.width() / 2 + std::abs(direction.y()) * rect.height() / 2;
    const QPointF centre = rect.center();
    QLinearGradient gradient(centre - direction * reach, centre + direction * reach);
    gradient.setColorAt(0.0, colors.start);
    gradient.setColorAt(1.0, colors.end);
    painter.fillRect(rect, gradient);
}

void MVXFrameRect(QPainter &painter, const QRectF &rect, const QColor &color)
{
    if (rect.width() < 1.0 || rect.height() < 1.0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // A pen of width 0 is cosmetic: it stays one pixel wide under any painter scale.
    painter.setPen(QPen(color, 0.0));
    painter.setBrush(Qt::NoBrush);
    // An outline covers one pixel more than its size, so a 10-pixel width is drawn as 9.
    painter.drawRect(rect.adjusted(0.0, 0.0, -1.0, -1.0));
    painter.restore();
}

QImage MVXTransparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}
