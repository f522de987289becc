/*
 * Converts between the slider's integer positions and ppi or percent by straight lines through
 * four fixed points. valueAt() and positionOf() are inverses up to rounding and share the tables
 * below. The mode is not consulted here: the caller chooses between the ppi and the percent
 * methods.
 */
#include "views/overlay/MVXPPISlider.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double third = 333.0;
constexpr double twoThirds = 666.0;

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

// The inverse for values that run monotonically along the track.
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
        if (inSegment || i == 2) {
            // For 300 ppi the second segment applies, 400 down to 200: 333 + 0.5 * 333 = 499.5,
            // rounded to 500. Values beyond either end are extrapolated from the outer segments,
            // then clamped.
            const double position = at[i] + (value - a) / (b - a) * (at[i + 1] - at[i]);
            return int(std::lround(std::clamp(position, 0.0, double(MVXPPISlider::positions))));
        }
    }
    return 0;
}

std::array<double, 4> ppiRange(double maxPPI)
{
    return {maxPPI, 400.0, 200.0, 72.0};
}

constexpr std::array<double, 4> percentRange{25.0, 75.0, 133.0, 200.0};

} // namespace

MVXPPISlider::MVXPPISlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setRange(0, positions);
}

void MVXPPISlider::setMaxPPI(double ppi)
{
    // NaN and infinity also fall back to 410. The handle does not move, so a position in the first
    // third then reads as another resolution; set the maximum before the current value.
    _maxPPI = std::isfinite(ppi) && ppi >= 400.0 ? ppi : 410.0;
}

void MVXPPISlider::setCurrentPPI(double ppi)
{
    // Positions are whole numbers, so reading back is not exact: 300 is stored as 500, which gives
    // about 299.7.
    setValue(positionForPPI(ppi, _maxPPI));
}

void MVXPPISlider::setCurrentPercent(double percent)
{
    setValue(positionForPercent(percent));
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
