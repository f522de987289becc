/*
 * Draws one half of a stepper button as a 13 × 12 premultiplied image with QPainter. The look
 * picks a colour set first, then the body is drawn as a rounded outline with a vertical gradient,
 * and the arrow goes on top. The outer corners are rounded and the side where the halves meet is
 * straight.
 */
#include "widgets/controls/MVXStepperArtwork.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct StepperColors
{
    QColor outline;
    QColor top;
    QColor bottom;
    QColor arrow;
};

// Look::Normal leaves the switch and takes the colours after it, so a value outside the enum gets
// the normal look too.
StepperColors stepperColors(MVXStepperArtwork::Look look)
{
    using Look = MVXStepperArtwork::Look;
    switch (look) {
    case Look::Pressed:
        return {QColor(70, 70, 70), QColor(150, 150, 150), QColor(120, 120, 120), QColor(255, 255, 255)};
    case Look::Inactive:
        return {QColor(175, 175, 175), QColor(245, 245, 245), QColor(232, 232, 232), QColor(190, 190, 190)};
    case Look::Normal:
        break;
    }
    return {QColor(110, 110, 110), QColor(252, 252, 252), QColor(218, 218, 218), QColor(50, 50, 50)};
}

} // namespace

QImage MVXStepperArtwork::draw(Half half, Look look)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // The down half is the up half turned upside down, light still from above.
    const bool up = half == Half::Up;
    const StepperColors colors = stepperColors(look);
    // Half a pixel in from each side, so the one-pixel pen covers whole pixel rows. The upper
    // half's bottom line lies at y = 11.5 and fills row 11, the lower half's top line at 0.5 fills
    // row 0: the shared row.
    const QRectF body(0.5, 0.5, width - 1.0, height - 1.0);
    const double radius = 3.5;
    QPainterPath outline;
    if (up) {
        outline.moveTo(body.left(), body.bottom());
        outline.lineTo(body.left(), body.top() + radius);
        outline.quadTo(body.topLeft(), QPointF(body.left() + radius, body.top()));
        outline.lineTo(body.right() - radius, body.top());
        outline.quadTo(body.topRight(), QPointF(body.right(), body.top() + radius));
        outline.lineTo(body.right(), body.bottom());
    } else {
        outline.moveTo(body.left(), body.top());
        outline.lineTo(body.left(), body.bottom() - radius);
        outline.quadTo(body.bottomLeft(), QPointF(body.left() + radius, body.bottom()));
        outline.lineTo(body.right() - radius, body.bottom());
        outline.quadTo(body.bottomRight(), QPointF(body.right(), body.bottom() - radius));
        outline.lineTo(body.right(), body.top());
    }
    outline.closeSubpath();
    QLinearGradient shade(body.topLeft(), body.bottomLeft());
    shade.setColorAt(0.0, up ? colors.top : colors.bottom.lighter(106));
    shade.setColorAt(1.0, up ? colors.top.darker(104) : colors.bottom);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors.outline, 1.0));
    p.setBrush(shade);
    p.drawPath(outline);

    // For the upper half the base runs from x = 3.5 to 9.5 at y = 7.5, with the tip at y = 4.
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    QPainterPath arrow;
    arrow.moveTo(cx - 3.0, up ? cy + 1.5 : cy - 1.5);
    arrow.lineTo(cx + 3.0, up ? cy + 1.5 : cy - 1.5);
    arrow.lineTo(cx, up ? cy - 2.0 : cy + 2.0);
    arrow.closeSubpath();
    p.fillPath(arrow, colors.arrow);
    return image;
}
