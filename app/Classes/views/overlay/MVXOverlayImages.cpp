/*
 * Draws the overlay's pictures with QPainter instead of loading them. The dial and the knob are
 * made on first use and shared by reference from then on, while toolIcon() draws its pixmaps
 * afresh on every call. For a tool, toolPixmap() sets the pen and its colour, and drawTool() picks
 * the shapes, which take that colour from the painter.
 */
#include "views/overlay/MVXOverlayImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int toolSide = 24;

QImage transparentImage(int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is drawn over it.
    image.fill(Qt::transparent);
    return image;
}

QImage makeDial()
{
    QImage image = transparentImage(40);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 220), 2.0));
    p.setBrush(QColor(0, 0, 0, 90));
    // The ring is centred on (20, 20), the middle of the image, so the dial can turn about its
    // centre without wobbling.
    p.drawEllipse(QRectF(4, 4, 32, 32));
    // The notch points along the dial's zero direction (right in the image,
    // turned by the drawing angle).
    p.drawLine(QPointF(26, 20), QPointF(36, 20));
    return image;
}

QImage makeKnob()
{
    QImage image = transparentImage(14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.0));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(1, 1, 12, 12));
    return image;
}

// A curved arrow turning clockwise (or anticlockwise, mirrored).
void drawRotate(QPainter &p, bool clockwise)
{
    if (!clockwise) {
        // Maps x to 24 - x, so the arrow's tip at 17 lands on 7 and points left.
        p.translate(toolSide, 0);
        p.scale(-1, 1);
    }
    QPainterPath arc;
    arc.arcMoveTo(QRectF(5, 5, 14, 14), 160);
    // Qt counts arc angles anticlockwise, so -250 from 160 runs clockwise over the top and ends at
    // -90, the bottom. The head drawn below sits where the arc passes the top, at (12, 5).
    arc.arcTo(QRectF(5, 5, 14, 14), 160, -250);
    p.drawPath(arc);
    QPainterPath head;
    head.moveTo(12, 1.5);
    head.lineTo(17, 5);
    head.lineTo(12, 8.5);
    head.closeSubpath();
    p.fillPath(head, p.pen().color());
}

// Two triangles mirrored across a dashed axis.
void drawFlip(QPainter &p, bool horizontal)
{
    if (!horizontal) {
        // A vertical flip is the same drawing turned a quarter about the icon's centre: the axis
        // at x 12 becomes one at y 12, and the filled left triangle becomes the upper one.
        p.translate(toolSide / 2.0, toolSide / 2.0);
        p.rotate(90);
        p.translate(-toolSide / 2.0, -toolSide / 2.0);
    }
    QPainterPath left;
    left.moveTo(10, 5);
    left.lineTo(10, 19);
    left.lineTo(3, 19);
    left.closeSubpath();
    p.fillPath(left, p.pen().color());
    QPainterPath right;
    right.moveTo(14, 5);
    right.lineTo(14, 19);
    right.lineTo(21, 19);
    right.closeSubpath();
    p.drawPath(right);
    // Dashed only now, after the triangles, so that their outline stays solid.
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.setPen(dashed);
    p.drawLine(QPointF(12, 2), QPointF(12, 22));
}

void drawTool(QPainter &p, MVXOverlayImages::Tool tool)
{
    using Tool = MVXOverlayImages::Tool;
    switch (tool) {
    case Tool::RotateRight:
    case Tool::RotateLeft:
        drawRotate(p, tool == Tool::RotateRight);
        break;
    case Tool::FlipHorizontal:
    case Tool::FlipVertical:
        drawFlip(p, tool == Tool::FlipHorizontal);
        break;
    case Tool::CellMovement:
        // A frame with its four corner handles.
        p.drawRect(QRectF(5, 5, 14, 14));
        for (const QPointF &c : {QPointF(5, 5), QPointF(19, 5), QPointF(5, 19), QPointF(19, 19)})
            p.fillRect(QRectF(c.x() - 2, c.y() - 2, 4, 4), p.pen().color());
        break;
    case Tool::ContentMovement:
        // A picture (a hill under a sun) with a four-way arrow.
        p.drawRect(QRectF(3, 5, 18, 14));
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case Tool::CropMovement:
        p.drawLine(QPointF(7, 2), QPointF(7, 17));
        p.drawLine(QPointF(7, 17), QPointF(22, 17));
        p.drawLine(QPointF(2, 7), QPointF(17, 7));
        p.drawLine(QPointF(17, 7), QPointF(17, 22));
        break;
    }
}

QPixmap toolPixmap(MVXOverlayImages::Tool tool, bool active)
{
    QImage image = transparentImage(toolSide);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(active ? QColor(90, 170, 255) : QColor(235, 235, 235), 1.6));
    drawTool(p, tool);
    // The painter has to let go of the image before it is converted.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace

const QImage &MVXOverlayImages::rotationDial()
{
    static const QImage image = makeDial();
    return image;
}

const QImage &MVXOverlayImages::rotationKnob()
{
    static const QImage image = makeKnob();
    return image;
}

QIcon MVXOverlayImages::toolIcon(Tool tool)
{
    QIcon icon;
    // The highlighted look depends on the On state, so a button must be checkable to keep it; the
    // Active entry covers a checked button under the mouse.
    icon.addPixmap(toolPixmap(tool, false), QIcon::Normal, QIcon::Off);
    icon.addPixmap(toolPixmap(tool, true), QIcon::Normal, QIcon::On);
    icon.addPixmap(toolPixmap(tool, true), QIcon::Active, QIcon::On);
    return icon;
}
