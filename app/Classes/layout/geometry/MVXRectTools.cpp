/*
 * Computes where rotated frames lie and how to move, fit, inset, turn or scale them. Each function
 * works only on its arguments and keeps no state. Most pairs do their work in the radians version,
 * with the degrees version converting first; the fitting functions do it the other way round, as
 * their angle tests are in degrees. Fitting a turned frame takes its bounding box, moves that box,
 * then solves for the frame that fills it, so the quarter-turn cases of the box and of its inverse
 * must stay in step.
 */
#include "MVXRectTools.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kAngleTolerance = 0.0001;

// Sides of the bounding box of a frame turned by `phi` past the start of its
// quarter turn: the width axis contributes (a, b), the height axis (c, d).
struct QuarterTurnParts
{
    double a, b, c, d;
};

// For 100 x 50 at 30 degrees this gives a = 86.6, b = 50, c = 25 and d = 43.3. The outline is then
// a + c = 111.6 by b + d = 93.3, with the two sums swapped in every second quarter.
QuarterTurnParts quarterTurnParts(double width, double height, double phi)
{
    // A drag asks this of each selected cell at every event, and most cells
    // stand square or a quarter turn on, where sine and cosine are exact.
    if (phi == 0.0 && std::isfinite(width) && std::isfinite(height))
        return {std::fabs(width), 0.0, 0.0, std::fabs(height)};
    return {std::fabs(width * std::cos(phi)), std::fabs(width * std::sin(phi)), std::fabs(height * std::sin(phi)),
            std::fabs(height * std::cos(phi))};
}

// At 45 degrees plus a multiple of 90 the bounding box only tells width + height.
bool isDiagonal(double normalizedDegrees)
{
    // Expects an angle already in [0, 360): 135, 225 and 315 all leave 45, whereas a negative
    // angle would leave a negative remainder and be missed.
    return std::fabs(std::fmod(normalizedDegrees, 90.0) - 45.0) < kAngleTolerance;
}

} // namespace

double MVXRectTools::degreesToRadians(double degrees)
{
    // Dividing first turns 90 into exactly 0.5 and the result into exactly kHalfPi, so a quarter
    // turn leaves a phase of 0 in the bounding box.
    return degrees / 180.0 * kPi;
}

double MVXRectTools::radiansToDegrees(double radians)
{
    return radians * 180.0 / kPi;
}

double MVXRectTools::normalizedDegrees(double degrees)
{
    // fmod keeps the sign of its input, so -90 stays -90 and needs the added 360 to become 270;
    // 450 becomes 90 directly.
    double g = std::fmod(degrees, 360.0);
    if (g < 0.0)
        g += 360.0;
    // A tiny negative remainder plus 360 rounds to 360 itself, which would
    // otherwise land in the last quarter turn with a phase of a full quarter.
    return g >= 360.0 ? 0.0 : g;
}

bool MVXRectTools::degreesCountAs(double degrees, double target)
{
    // Only the angle is normalised, so the target must already lie in [0, 360): -90 counts as 270,
    // but nothing counts as a target of -90.
    return std::fabs(normalizedDegrees(degrees) - target) < kAngleTolerance;
}

bool MVXRectTools::degreesCountAsTurned(double degrees)
{
    return degreesCountAs(degrees, 90.0) || degreesCountAs(degrees, 270.0);
}

QRectF MVXRectTools::fitRectInConstrainingRect(const QRectF &rect, const QRectF &constrainingRect)
{
    // Handles one axis. The length test comes first; once the length is known to fit, moving to
    // one edge cannot push the other edge out. Within 0 to 100, a length of 30 at 90 moves to 70
    // and at -5 to 0, while a length of 120 starts at 0.
    const auto fit = [](double pos, double length, double limitPos, double limitLength) {
        if (length > limitLength)
            return limitPos;
        if (pos + length > limitPos + limitLength)
            return limitPos + limitLength - length;
        if (pos < limitPos)
            return limitPos;
        return pos;
    };
    return QRectF(fit(rect.x(), rect.width(), constrainingRect.x(), constrainingRect.width()),
                  fit(rect.y(), rect.height(), constrainingRect.y(), constrainingRect.height()), rect.width(),
                  rect.height());
}

QRectF MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(const QRectF &frame, double degrees,
                                                              const QRectF &constrainingRect)
{
    // Even a frame that already lies inside goes through the inverse, so at 90 degrees a width of
    // 100.4 comes back as 100.
    const QRectF box = boundingRectForRectRotatedByDegrees(frame, degrees);
    return fitRectRotatedByDegreesIntoBoundingBox(frame, degrees, fitRectInConstrainingRect(box, constrainingRect));
}

QRectF MVXRectTools::fitRectRotatedByRadiansInConstrainingRect(const QRectF &frame, double radians,
                                                              const QRectF &constrainingRect)
{
    return fitRectRotatedByDegreesInConstrainingRect(frame, radiansToDegrees(radians), constrainingRect);
}

QRectF MVXRectTools::fitRectRotatedByDegreesIntoBoundingBox(const QRectF &frame, double degrees, const QRectF &box)
{
    // Returns before the rounding below, so an upright box keeps its fractions.
    if (degreesCountAs(degrees, 0.0))
        return box;
    const double g = normalizedDegrees(degrees);
    if (isDiagonal(g)) {
        // The inverse below would divide by cos²t − sin²t = 0: keep the
        // frame's size and only move it to the box.
        const QRectF ownBox = boundingRectForRectRotatedByDegrees(frame, degrees);
        return frame.translated(box.topLeft() - ownBox.topLeft());
    }

    // Solves the two box equations, width = w|c| + h|s| and height = w|s| + h|c|, for w and h. At
    // 30 degrees a box of 111.6 x 93.3 gives k = 1 / (0.75 - 0.25) = 2, w = 2 * (96.65 - 46.65) =
    // 100 and h = 2 * (80.8 - 55.8) = 50. The outer fabs absorbs the negative k of angles nearer
    // to a sideways turn.
    const double t = degreesToRadians(g);
    const double c = std::cos(t);
    const double s = std::sin(t);
    const double k = 1.0 / (c * c - s * s);
    const double w = std::round(std::fabs(k * (std::fabs(box.width() * c) - std::fabs(box.height() * s))));
    const double h = std::round(std::fabs(k * (std::fabs(box.height() * c) - std::fabs(box.width() * s))));

    // These are a and c of quarterTurnParts(), taken from the rounded sides, so the new outline
    // can miss the box slightly.
    const double phi = std::fmod(t, kHalfPi);
    const double cw = std::fabs(w * std::cos(phi));
    const double sh = std::fabs(h * std::sin(phi));

    QPointF origin;
    // Reverses the offsets of boundingRectForRectRotatedByRadians() quarter by quarter; a change
    // there needs the same change here. At 30 degrees a height of 50 puts the origin 25 to the
    // right of the box's left edge, on its top edge.
    if (g < 90.0)
        origin = {box.x() + sh, box.y()};
    else if (g < 180.0)
        origin = {box.x() + box.width(), box.y() + sh};
    else if (g < 270.0)
        origin = {box.x() + cw, box.y() + box.height()};
    else
        origin = {box.x(), box.y() + cw};
    return QRectF(origin, QSizeF(w, h));
}

// Converts to degrees because the near-upright and diagonal tests are made in degrees.
QRectF MVXRectTools::fitRectRotatedByRadiansIntoBoundingBox(const QRectF &frame, double radians, const QRectF &box)
{
    return fitRectRotatedByDegreesIntoBoundingBox(frame, radiansToDegrees(radians), box);
}

QRectF MVXRectTools::boundingRectForRectRotatedByDegrees(const QRectF &frame, double degrees)
{
    return boundingRectForRectRotatedByRadians(frame, degreesToRadians(degrees));
}

QRectF MVXRectTools::boundingRectForRectRotatedByRadians(const QRectF &frame, double radians)
{
    // What the turn below gives for an upright frame, bit for bit (an
    // endless side takes the turn: infinity times a sine of 0 is no number).
    if (radians == 0.0 && std::isfinite(frame.width()) && std::isfinite(frame.height()))
        return QRectF(frame.x(), frame.y(), std::fabs(frame.width()), std::fabs(frame.height()));
    // Splits the angle into its quarter, which picks the branch below, and the phase within it:
    // 120 degrees is the second quarter with a phase of 30.
    const double g = normalizedDegrees(radiansToDegrees(radians));
    const double phi = std::fmod(degreesToRadians(g), kHalfPi);
    const auto [a, b, c, d] = quarterTurnParts(frame.width(), frame.height(), phi);
    const double x = frame.x();
    const double y = frame.y();

    // The origin stays fixed while the other corners swing round it. For 100 x 50 at (0, 0), 30
    // degrees gives a box from (-25, 0) sized 111.6 x 93.3.
    if (g < 90.0)
        return QRectF(x - c, y, a + c, b + d);
    // The same frame at 120 degrees gives a box from (-93.3, -25) sized 93.3 x 111.6.
    if (g < 180.0)
        return QRectF(x - (b + d), y - c, b + d, a + c);
    if (g < 270.0)
        return QRectF(x - a, y - (b + d), a + c, b + d);
    return QRectF(x, y - a, b + d, a + c);
}

QSizeF MVXRectTools::fitSizeRotatedByDegreesIntoRectDoProportional(const QSizeF &size, double degrees,
                                                                   const QRectF &rect, bool proportional)
{
    double w = size.width();
    double h = size.height();
    // Taken before either side is cut, so both proportional steps below work with the original
    // ratio.
    const double aspect = w / h;

    // At other angles the comparisons are strict, so a square or portrait size, or such a
    // rectangle, is measured sideways.
    bool upright;
    if (degreesCountAs(degrees, 0.0) || degreesCountAs(degrees, 180.0))
        upright = true;
    else if (degreesCountAs(degrees, 90.0) || degreesCountAs(degrees, 270.0))
        upright = false;
    else
        upright = aspect > 1.0 && rect.width() / rect.height() > 1.0;

    // Sideways, the size's width lies along the rectangle's height.
    const double maxW = upright ? rect.width() : rect.height();
    const double maxH = upright ? rect.height() : rect.width();
    if (w > maxW) {
        w = maxW;
        if (proportional)
            h = w / aspect;
    }
    // Tests the height left by the width step. Fitting 400 x 300 upright into 200 x 100 first
    // gives 200 x 150, then 133.3 x 100; this second cut only shrinks the width, so it still fits.
    // Without proportional each side is simply capped.
    if (h > maxH) {
        h = maxH;
        if (proportional)
            w = h * aspect;
    }
    return QSizeF(w, h);
}

QSizeF MVXRectTools::fitSizeRotatedByRadiansIntoRectDoProportional(const QSizeF &size, double radians,
                                                                   const QRectF &rect, bool proportional)
{
    return fitSizeRotatedByDegreesIntoRectDoProportional(size, radiansToDegrees(radians), rect, proportional);
}

QRectF MVXRectTools::insetRectRotatedByDegreesInsets(const QRectF &frame, double degrees, const MVXEdgeInsets &insets)
{
    return insetRectRotatedByRadiansInsets(frame, degreesToRadians(degrees), insets);
}

QRectF MVXRectTools::insetRectRotatedByRadiansInsets(const QRectF &frame, double radians, const MVXEdgeInsets &insets)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // The origin moves by left along the width axis (c, s) and by top along the height axis (-s,
    // c). At 90 degrees, left 10 and top 5 move it by (-5, 10). The size shrinks by the same sums
    // at every angle and is not clamped, so insets larger than the frame make it negative.
    return QRectF(frame.x() + insets.left * c - insets.top * s, frame.y() + insets.top * c + insets.left * s,
                  frame.width() - (insets.left + insets.right), frame.height() - (insets.top + insets.bottom));
}

QRectF MVXRectTools::insetRectRotatedByDegreesDxDy(const QRectF &frame, double degrees, double dx, double dy)
{
    return insetRectRotatedByRadiansDxDy(frame, degreesToRadians(degrees), dx, dy);
}

QRectF MVXRectTools::insetRectRotatedByRadiansDxDy(const QRectF &frame, double radians, double dx, double dy)
{
    // The origin moves by one dx and dy, but the size loses two of each, one for either side.
    // Negative values enlarge the frame.
    return QRectF(insetOriginOfRectRotatedByRadiansDxDy(frame, radians, dx, dy),
                  QSizeF(frame.width() - 2.0 * dx, frame.height() - 2.0 * dy));
}

QPointF MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(const QRectF &frame, double degrees, double dx, double dy)
{
    return insetOriginOfRectRotatedByRadiansDxDy(frame, degreesToRadians(degrees), dx, dy);
}

// Shifts the origin along the turned axes, which is why a plain x + dx is right only for an
// upright frame.
QPointF MVXRectTools::insetOriginOfRectRotatedByRadiansDxDy(const QRectF &frame, double radians, double dx, double dy)
{
    if (radians == 0.0 && std::isfinite(dx) && std::isfinite(dy)) // upright: what the turn below gives
        return QPointF(frame.x() + dx, frame.y() + dy);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return QPointF(frame.x() + dx * c - dy * s, frame.y() + dy * c + dx * s);
}

QRectF MVXRectTools::rotateRectAroundCenterByDegrees(const QRectF &rect, double degrees)
{
    return rotateRectAroundCenterByRadians(rect, degreesToRadians(degrees));
}

QRectF MVXRectTools::rotateRectAroundCenterByRadians(const QRectF &rect, double radians)
{
    // Only the top-left corner has to be turned about the centre, as the frame's own rotation then
    // places the rest. For 100 x 50 at (0, 0) and 90 degrees the origin becomes (75, -25); turned
    // there, the frame covers x 25 to 75 and y -25 to 75, still centred on (50, 25).
    const QPointF center(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
    return QRectF(rotatePointAroundPointByRadians(rect.topLeft(), center, radians), rect.size());
}

QPointF MVXRectTools::rotatePointAroundPointByDegrees(const QPointF &point, const QPointF &center, double degrees)
{
    return rotatePointAroundPointByRadians(point, center, degreesToRadians(degrees));
}

QPointF MVXRectTools::rotatePointAroundPointByRadians(const QPointF &point, const QPointF &center, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Works on the offset from the centre and adds the centre back, so the centre maps to itself.
    // About (0, 0), 90 degrees takes (10, 0) to (0, 10).
    const double dx = point.x() - center.x();
    const double dy = point.y() - center.y();
    return QPointF(c * dx - s * dy + center.x(), s * dx + c * dy + center.y());
}

MVXRotatedRect MVXRectTools::rotatedRectAroundPointByDegrees(const QRectF &rect, const QPointF &center,
                                                             double degrees)
{
    return rotatedRectAroundPointByRadians(rect, center, degreesToRadians(degrees));
}

MVXRotatedRect MVXRectTools::rotatedRectAroundPointByRadians(const QRectF &rect, const QPointF &center,
                                                             double radians)
{
    const auto turn = [&](double x, double y) { return rotatePointAroundPointByRadians({x, y}, center, radians); };
    const double x = rect.x();
    const double y = rect.y();
    // The values fill MVXRotatedRect in the order of its members. The four corners share one type,
    // so reordering them on one side alone would still compile and mix them up.
    return {turn(x, y), turn(x + rect.width(), y), turn(x, y + rect.height()),
            turn(x + rect.width(), y + rect.height()), radians};
}

QRectF MVXRectTools::scaleRectByScaleWithFixedPoint(const QRectF &rect, double scale, const QPointF &fixedPoint)
{
    // Multiplies the distance of the origin from the fixed point. With the fixed point at 50 and
    // scale 2, a left edge at 10 moves to 50 - 80 = -30. A scale of 0 collapses the rectangle onto
    // the fixed point.
    return QRectF(fixedPoint.x() - (fixedPoint.x() - rect.x()) * scale,
                  fixedPoint.y() - (fixedPoint.y() - rect.y()) * scale, rect.width() * scale, rect.height() * scale);
}

QRectF MVXRectTools::scaleRectRotatedByDegreesByScaleWithFixedPoint(const QRectF &frame, double degrees, double scale,
                                                                    const QPointF &fixedPoint)
{
    return scaleRectRotatedByRadiansByScaleWithFixedPoint(frame, degreesToRadians(degrees), scale, fixedPoint);
}

QRectF MVXRectTools::scaleRectRotatedByRadiansByScaleWithFixedPoint(const QRectF &frame, double radians, double scale,
                                                                    const QPointF &fixedPoint)
{
    // Undo the rotation about the fixed point, scale upright, turn back.
    const QPointF upright = rotatePointAroundPointByRadians(frame.topLeft(), fixedPoint, -radians);
    // Scaling uses the same pivot as both turns; with another one the fixed point would drift.
    const QRectF scaled = scaleRectByScaleWithFixedPoint(QRectF(upright, frame.size()), scale, fixedPoint);
    // Only the origin is turned back. The size is measured along the frame's own axes, so it holds
    // at any angle, and the result is to be used with the same angle as before.
    return QRectF(rotatePointAroundPointByRadians(scaled.topLeft(), fixedPoint, radians), scaled.size());
}
