/*
 * Paints the artwork in code, each function returning a newly drawn image. The bar is an opaque
 * gradient strip; the lock and the wheel are drawn on transparent squares of the button size. The
 * remaining icons share paletteIcon(), which prepares the canvas and an antialiasing painter and
 * lets a lambda do the drawing. Shapes are layered from back to front, so the order of the draw
 * calls matters.
 */
#include "widgets/controls/MVXAccordionArtwork.h"

#include "widgets/controls/MVXControlPainting.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

// Shared by the lock, the wheel and the palette icons, so a change here recolours them together.
const QColor accordionIconInk(70, 70, 70);

// A 16 × 16 palette icon that `draw` paints, antialiased, on transparency.
QImage paletteIcon(const std::function<void(QPainter &)> &draw)
{
    QImage image = MVXTransparentImage(MVXAccordionArtwork::paletteIconSize, MVXAccordionArtwork::paletteIconSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return image;
}

} // namespace

QImage MVXAccordionArtwork::bar(Bar look)
{
    // A narrow strip: drawn stretched, only its vertical shading matters.
    QImage image(8, barHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    // These shades serve every look other than Pressed and Active.
    QColor top(236, 236, 236);
    QColor bottom(208, 208, 208);
    if (look == Bar::Pressed) {
        top = QColor(196, 196, 196);
        bottom = QColor(176, 176, 176);
    } else if (look == Bar::Active) {
        top = QColor(226, 231, 238);
        bottom = QColor(196, 204, 216);
    }
    QLinearGradient shade(0, 0, 0, barHeight);
    shade.setColorAt(0.0, top);
    shade.setColorAt(1.0, bottom);
    p.fillRect(image.rect(), shade);
    p.setPen(QColor(255, 255, 255, 160));
    // Drawn over the gradient: the translucent white lifts the normal look's top row from 236 to
    // about 248. The darker line further down closes the bar on its last pixel row.
    p.drawLine(0, 0, image.width(), 0);
    p.setPen(QColor(150, 150, 150));
    p.drawLine(0, barHeight - 1, image.width(), barHeight - 1);
    return image;
}

QImage MVXAccordionArtwork::lock(bool closed)
{
    QImage image = MVXTransparentImage(buttonSize, buttonSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(accordionIconInk, 1.6));
    p.setBrush(Qt::NoBrush);
    // The shackle: closed into the body, or swung open to the right.
    QPainterPath shackle;
    const double left = 5.5;
    const double right = 12.5;
    // An open shackle stands 2 higher than a closed one.
    const double lift = closed ? 0.0 : 2.0;
    shackle.moveTo(left, 9.0);
    shackle.lineTo(left, 6.0 - lift);
    // Starts at the ellipse's leftmost point, where the left leg ended, and runs clockwise over
    // the top to the right side; a negative sweep is clockwise in Qt.
    shackle.arcTo(QRectF(left, 2.5 - lift, right - left, 7.0), 180, -180);
    // Closed, the right leg runs down to 9, just inside the body's top edge at 8.5. Open, it ends
    // where the arc does, so that leg is missing.
    shackle.lineTo(right, closed ? 9.0 : 6.0 - lift);
    // The shift puts the remaining leg at 8.5, still above the body, which spans 3.5 to 14.5.
    if (!closed)
        shackle.translate(3.0, 0.0);
    p.drawPath(shackle);
    p.setPen(Qt::NoPen);
    p.setBrush(accordionIconInk);
    // Painted after the shackle, so the body covers the ends of its legs.
    p.drawRoundedRect(QRectF(3.5, 8.5, 11.0, 7.5), 1.5, 1.5);
    return image;
}

QImage MVXAccordionArtwork::optionWheel()
{
    QImage image = MVXTransparentImage(buttonSize, buttonSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(accordionIconInk);
    const QPointF centre(buttonSize / 2.0, buttonSize / 2.0);
    // Eight teeth around a ring with a hole.
    QPainterPath wheel;
    wheel.addEllipse(centre, 5.5, 5.5);
    for (int tooth = 0; tooth < 8; ++tooth) {
        const double angle = tooth * M_PI / 4.0;
        // Teeth sit 45 degrees apart, 6.5 from the centre; with their radius of 1.7 the wheel
        // reaches 8.2 from its middle.
        const QPointF tip = centre + QPointF(std::cos(angle), std::sin(angle)) * 6.5;
        wheel.addEllipse(tip, 1.7, 1.7);
    }
    QPainterPath hole;
    hole.addEllipse(centre, 2.2, 2.2);
    // The hole is cut out of the shape and not painted over, so the background shows through it.
    p.drawPath(wheel.subtracted(hole));
    return image;
}

QImage MVXAccordionArtwork::printIcon()
{
    return paletteIcon([](QPainter &p) {
        // A printer body with a sheet coming out at the front.
        p.setPen(QPen(accordionIconInk, 1.0));
        p.setBrush(QColor(250, 250, 250));
        // The back sheet comes first, so the body hides its lower edge. Half coordinates place a
        // pen of width 1 on whole pixels (4.5 covers 4 to 5), which keeps antialiased edges sharp.
        p.drawRect(QRectF(4.5, 1.5, 7.0, 5.0));
        p.setBrush(QColor(150, 150, 150));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13.0, 6.0), 1.2, 1.2);
        p.setBrush(QColor(250, 250, 250));
        // The front sheet is drawn over the body, from 9.5 down to 14.5, past the body's lower
        // edge at 11.5.
        p.drawRect(QRectF(4.5, 9.5, 7.0, 5.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 130, 190));
        p.drawRect(QRectF(5.5, 11, 5.0, 2.5));
    });
}

QImage MVXAccordionArtwork::cellPropertiesIcon()
{
    return paletteIcon([](QPainter &p) {
        // A picture frame with its size arrows below.
        p.setPen(QPen(accordionIconInk, 1.2));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(2.5, 1.5, 11.0, 9.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(90, 130, 190));
        // The base at 9.5 stays just above the frame's lower line, which is centred on 10.5.
        p.drawPolygon(QPolygonF({QPointF(4, 9.5), QPointF(7.5, 5), QPointF(10, 7.5), QPointF(12.5, 9.5)}));
        p.setPen(QPen(accordionIconInk, 1.0));
        // Spans 2.5 to 13.5, exactly the frame's width, with a short tick at each end.
        p.drawLine(QPointF(2.5, 13.5), QPointF(13.5, 13.5));
        p.drawLine(QPointF(2.5, 12), QPointF(2.5, 15));
        p.drawLine(QPointF(13.5, 12), QPointF(13.5, 15));
    });
}

QImage MVXAccordionArtwork::imagePropertiesIcon()
{
    return paletteIcon([](QPainter &p) {
        // A landscape picture: a sun over two hills.
        p.setPen(QPen(accordionIconInk, 1.2));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(1.5, 2.5, 13.0, 11.0));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 170, 40));
        p.drawEllipse(QPointF(10.5, 6), 1.8, 1.8);
        p.setBrush(QColor(90, 130, 190));
        // The polygon closes itself along the base at 12.5, inside the frame.
        p.drawPolygon(QPolygonF({QPointF(2.5, 12.5), QPointF(6, 7.5), QPointF(8.5, 10.5), QPointF(10, 9),
                                 QPointF(13.5, 12.5)}));
    });
}

QImage MVXAccordionArtwork::frameIcon()
{
    return paletteIcon([](QPainter &p) {
        // A broad frame round an empty face.
        p.setPen(Qt::NoPen);
        p.setBrush(accordionIconInk);
        // With no outline, whole coordinates fill exactly the pixels from 1 to 15.
        p.drawRect(QRectF(1, 1, 14, 14));
        p.setBrush(QColor(250, 250, 250));
        // Leaves a border 3.5 wide on every side; the face is painted light, not left transparent.
        p.drawRect(QRectF(4.5, 4.5, 7, 7));
    });
}
