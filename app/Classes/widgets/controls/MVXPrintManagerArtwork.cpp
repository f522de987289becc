/*
 * Draws small round buttons in code, each with a white play triangle or pair of pause bars on a
 * shaded disc. Both public functions go through one drawing routine and differ in pixel size and
 * colours: green or amber at 32 pixels, grey at 16. Nothing is kept between calls, so each call
 * paints a new image.
 */
#include "widgets/controls/MVXPrintManagerArtwork.h"

#include "widgets/controls/MVXControlPainting.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A round button of `size` shaded from `top` to `bottom`, with a play
// triangle or two pause bars in white, scaled to the button.
QImage roundButton(int size, const QColor &top, const QColor &bottom, MVXPrintManagerArtwork::Symbol symbol)
{
    QImage image = MVXTransparentImage(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in from each edge, so the one-pixel outline drawn along this path stays inside
    // the image instead of being cut at its border.
    const QRectF body(0.5, 0.5, size - 1.0, size - 1.0);
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0.0, top);
    shade.setColorAt(1.0, bottom);
    p.setPen(QPen(bottom.darker(140), 1.0));
    p.setBrush(shade);
    p.drawEllipse(body);

    // The symbols are laid out on a 16 by 16 grid: at size 32 the unit is 2, and the triangle's
    // tip at (12, 8) lands on (24, 16).
    const double unit = size / 16.0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    if (symbol == MVXPrintManagerArtwork::Symbol::Start) {
        QPainterPath triangle;
        triangle.moveTo(6.0 * unit, 4.5 * unit);
        triangle.lineTo(12.0 * unit, 8.0 * unit);
        triangle.lineTo(6.0 * unit, 11.5 * unit);
        triangle.closeSubpath();
        p.drawPath(triangle);
    } else {
        p.drawRect(QRectF(5.0 * unit, 4.5 * unit, 2.2 * unit, 7.0 * unit));
        p.drawRect(QRectF(8.8 * unit, 4.5 * unit, 2.2 * unit, 7.0 * unit));
    }
    return image;
}

} // namespace

QImage MVXPrintManagerArtwork::statusImage(Symbol symbol)
{
    return symbol == Symbol::Start ? roundButton(32, QColor(120, 200, 110), QColor(40, 140, 50), symbol)
                                   : roundButton(32, QColor(250, 200, 90), QColor(220, 140, 20), symbol);
}

QImage MVXPrintManagerArtwork::jobButtonImage(Symbol symbol)
{
    return roundButton(16, QColor(170, 170, 170), QColor(105, 105, 105), symbol);
}
