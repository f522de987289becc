#include "widgets/controls/MVXPPISlider.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double third = 333.0;
constexpr double twoThirds = 666.0;
constexpr double lowestMaxPPI = 400.0;

// Piecewise linear over the track's thirds, through `values` at 0, 333, 666 and 1000.
double valueAt(double position, const std::array<double, 4> &values)
{
    const double p = std::clamp(position, 0.0, double(MVXPPISlider::positions));
    if (p <= third)
        return values[0] + (values[1] - values[0]) * p / third;
    if (p <= twoThirds)
        return values[1] + (values[2] - values[1]) * (p - third) / third;
    return values[2] + (values[3] - values[2]) * (p - twoThirds) / (MVXPPISlider::positions - twoThirds);
}

// The inverse for values that run monotonically along the track. A third
// whose ends are equal (a maximum of exactly 400 ppi) maps its value, and
// everything beyond it, to the third's start.
int positionOf(double value, const std::array<double, 4> &values)
{
    if (!std::isfinite(value))
        return 0;
    const bool rising = values[3] > values[0];
    const std::array<double, 4> at{0.0, third, twoThirds, double(MVXPPISlider::positions)};
    for (int i = 0; i < 3; ++i) {
        const double a = values[i];
        const double b = values[i + 1];
        const bool inSegment = rising ? value <= b : value >= b;
        if (!inSegment && i < 2)
            continue;
        if (a == b)
            return int(at[i]);
        const double position = at[i] + (value - a) / (b - a) * (at[i + 1] - at[i]);
        return int(std::lround(std::clamp(position, 0.0, double(MVXPPISlider::positions))));
    }
    return 0;
}

std::array<double, 4> ppiRange(double maxPPI)
{
    return {maxPPI, lowestMaxPPI, 200.0, MVXPPISlider::minPPI()};
}

constexpr std::array<double, 4> percentRange{MVXPPISlider::minPercent(), 75.0, 133.0, MVXPPISlider::maxPercent()};

const QColor barYellow(255, 255, 0);
const QColor barGreen(0, 255, 0);
const QColor barOrange(255, 128, 0);
const QColor barRed(255, 0, 0);
const QColor barGrey(128, 128, 128);

// The bar across `track`, painted in the bar's own coordinates: 8 points high
// with round ends, yellow fading to green over the first third, green, then
// green through orange to red over the last third, with a grey outline inside
// its edge.
void drawPPIBar(QPainter &painter, const QRectF &track)
{
    const double h = MVXPPISlider::barHeight;
    const QRectF bar(track.left(), track.center().y() - h / 2, track.width(), h);
    QPainterPath outline;
    outline.addRoundedRect(bar, h / 2, h / 2);
    const double x = bar.left();
    const double w = bar.width();

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline);
    QLinearGradient high(QPointF(x - 2, 0), QPointF(x + w / 3, 0));
    high.setColorAt(0.9, barYellow);
    high.setColorAt(1.0, barGreen);
    painter.fillRect(QRectF(x, bar.top(), w / 3, h), high);
    painter.fillRect(QRectF(x + w / 3, bar.top(), w / 3, h), barGreen);
    QLinearGradient low(QPointF(x + 2 * w / 3, 0), QPointF(x + w, 0));
    low.setColorAt(0.0, barGreen);
    low.setColorAt(0.1, barOrange);
    low.setColorAt(0.4, barRed);
    painter.fillRect(QRectF(x + 2 * w / 3, bar.top(), w - 2 * w / 3, h), low);
    painter.setPen(QPen(barGrey, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);
    painter.restore();
}

} // namespace

MVXPPISlider::MVXPPISlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, positions);
    setCursor(Qt::ArrowCursor);
}

void MVXPPISlider::setMaxPPI(double ppi)
{
    _maxPPI = std::isfinite(ppi) && ppi >= lowestMaxPPI ? ppi : 410.0;
}

void MVXPPISlider::setCurrentPPI(double ppi)
{
    setValue(positionForPPI(ppi, _maxPPI));
}

void MVXPPISlider::setCurrentPercent(double percent)
{
    setValue(positionForPercent(percent));
}

QColor MVXPPISlider::colorForValue(double value) const
{
    if (_mode == Percent)
        return value < 75.0 ? barYellow : value <= 133.0 ? barGreen : barRed;
    return value > 400.0 ? barYellow : value >= 200.0 ? barGreen : barRed;
}

double MVXPPISlider::ppiForPosition(double position, double maxPPI)
{
    return valueAt(position, ppiRange(maxPPI));
}

int MVXPPISlider::positionForPPI(double ppi, double maxPPI)
{
    return positionOf(ppi, ppiRange(maxPPI));
}

double MVXPPISlider::percentForPosition(double position)
{
    return valueAt(position, percentRange);
}

int MVXPPISlider::positionForPercent(double percent)
{
    return positionOf(percent, percentRange);
}

void MVXPPISlider::paintEvent(QPaintEvent *)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    QPainter painter(this);
    drawPPIBar(painter, style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this));
    // The style draws only the knob, over the bar.
    option.subControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
