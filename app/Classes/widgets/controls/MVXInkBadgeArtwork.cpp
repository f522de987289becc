#include "widgets/controls/MVXInkBadgeArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QImage MVXInkBadgeArtwork::draw()
{
    constexpr int scale = 2;
    QImage image(widthPt * scale, heightPt * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    // A drop: a point at the top over a round body, outlined in white so that
    // it stands out on any picture.
    QPainterPath drop;
    drop.moveTo(12.5, 2);
    drop.cubicTo(15.5, 9, 22.5, 15, 22.5, 22);
    drop.arcTo(QRectF(2.5, 12, 20, 20), 0, -180);
    drop.cubicTo(2.5, 15, 9.5, 9, 12.5, 2);
    drop.closeSubpath();
    QLinearGradient fill(QPointF(5, 5), QPointF(20, 32));
    fill.setColorAt(0, QColor(168, 96, 230));
    fill.setColorAt(1, QColor(96, 32, 160));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(fill);
    p.drawPath(drop);
    // A highlight on the body.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 150));
    p.drawEllipse(QRectF(6.5, 18, 4, 6));
    p.end();
    image.setDevicePixelRatio(scale);
    return image;
}
