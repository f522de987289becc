/*
 * Paints progress from three stored values: the maximum, the current value and the step ends.
 * Setters store a value and schedule a repaint; the angles are worked out afresh in paintEvent().
 * That paints from back to front, and each layer covers the middle of the one below: step pie,
 * separator disc, overall pie, core disc, image.
 */
#include "media/window/DHCircularProgressView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kSide = 36.0;
const QPointF kCentre{18.0, 18.0};
const QRectF kStepRing{0.0, 0.0, 36.0, 36.0};
// The separator disc and the overall pie.
const QRectF kInner{4.0, 4.0, 28.0, 28.0};
const QRectF kCore{8.0, 8.0, 20.0, 20.0};
// The image's lower-left corner, counted from the square's lower-left corner.
const QPointF kImageOrigin{10.0, 10.0};

QColor stepColour()
{
    return QColor::fromRgbF(0.128f, 0.569f, 0.983f);
}

QColor overallColour()
{
    return QColor::fromRgbF(0.135f, 0.128f, 0.248f);
}

// The clockwise sweep of a pie showing `done` of `total`, in degrees: full
// when they are equal, else the fraction kept within 0…1, so a value past
// its end (a zero total too) never wraps round to a smaller pie.
double sweepDegrees(double done, double total)
{
    // Tested before the division, so 0 of 0 is a full circle and not an undefined 0/0. For 5 of 0
    // the division gives infinity, which the clamp turns into a full circle as well.
    if (done == total)
        return 360.0;
    const double fraction = done / total;
    return 360.0 * std::clamp(fraction, 0.0, 1.0);
}

void fillPie(QPainter &painter, const QRectF &circle, double sweep, const QColor &colour)
{
    if (sweep <= 0.0)
        return;
    QPainterPath pie(kCentre);
    // Qt counts angles counter-clockwise from 3 o'clock, so 90 is the top and a negative sweep
    // runs clockwise.
    pie.arcTo(circle, 90.0, -sweep);
    pie.closeSubpath();
    painter.fillPath(pie, colour);
}

} // namespace

DHCircularProgressView::DHCircularProgressView(QWidget *parent) : QWidget(parent)
{
}

void DHCircularProgressView::setMaxValue(double value)
{
    _max = value;
    update();
}

void DHCircularProgressView::setCurrentValue(double value)
{
    _current = value;
    update();
}

void DHCircularProgressView::incrementBy(double amount)
{
    // Only the upper end is bounded: a negative amount can take the value below zero.
    _current = std::min(_current + amount, _max);
    update();
}

void DHCircularProgressView::setIncrementalSteps(const QList<double> &steps)
{
    _steps = steps;
    update();
}

double DHCircularProgressView::currentStepMaxValue() const
{
    // Relies on ascending steps. With steps 10, 40 and 100, a value of 40 still belongs to the
    // step from 10 to 40 and fills the ring; at 41 the ring shows 1 of 60.
    const auto step = std::find_if(_steps.cbegin(), _steps.cend(), [this](double value) { return value >= _current; });
    return step == _steps.cend() ? _max : *step;
}

double DHCircularProgressView::previousStepMaxValue() const
{
    const auto step = std::find_if(_steps.crbegin(), _steps.crend(), [this](double value) { return value < _current; });
    return step == _steps.crend() ? 0.0 : *step;
}

void DHCircularProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Moves the square to the bottom edge: in a view 50 high it starts at y = 14.
    painter.translate(0.0, height() - kSide);

    const double previous = previousStepMaxValue();
    fillPie(painter, kStepRing, sweepDegrees(_current - previous, currentStepMaxValue() - previous), stepColour());
    // Covers the step pie except for a rim 4 units wide, which makes it a ring.
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawEllipse(kInner);
    fillPie(painter, kInner, sweepDegrees(_current, _max), overallColour());
    painter.setBrush(stepColour());
    painter.drawEllipse(kCore);

    static const QImage image(QStringLiteral(":/images/progressImage.png"));
    if (image.isNull())
        return;
    QPainterPath core;
    core.addEllipse(kCore);
    painter.setClipPath(core);
    const QSizeF imageSize = image.deviceIndependentSize();
    // Turns the origin counted from below into Qt's top-left one: an image 16 high is drawn at y =
    // 36 - 10 - 16 = 10.
    painter.drawImage(QPointF(kImageOrigin.x(), kSide - kImageOrigin.y() - imageSize.height()), image);
}
