/*
 * Tests the geometry of frames that are stored upright and drawn turned about their origin corner,
 * not their centre. Expected values come from hand-worked tables or from framePoint(), which
 * repeats the rotation independently of MVXRectTools. Several tests chain calls, feeding a
 * bounding box or a fitted frame back in, so that the functions are checked against each other as
 * well. The variants in degrees and radians are compared where both exist in the tests.
 */
#include "layout/geometry/MVXRectTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Leaves room for the rounding of sine and cosine.
constexpr double kEps = 1e-9;

void expectRectNear(const QRectF &actual, const QRectF &expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x(), expected.x(), eps);
    EXPECT_NEAR(actual.y(), expected.y(), eps);
    EXPECT_NEAR(actual.width(), expected.width(), eps);
    EXPECT_NEAR(actual.height(), expected.height(), eps);
}

void expectPointNear(const QPointF &actual, const QPointF &expected, double eps = kEps)
{
    EXPECT_NEAR(actual.x(), expected.x(), eps);
    EXPECT_NEAR(actual.y(), expected.y(), eps);
}

// Where the frame's own point at offset (u, v) lies once the frame is turned about its origin.
QPointF framePoint(const QRectF &frame, double degrees, double u, double v)
{
    // Positive angles turn the x axis towards the y axis: at 90 degrees the offset (100, 0) in
    // kFrame lands on (10, 120).
    const double t = degrees / 180.0 * std::numbers::pi;
    return {frame.x() + u * std::cos(t) - v * std::sin(t), frame.y() + u * std::sin(t) + v * std::cos(t)};
}

// Unequal sides and an origin away from zero make a swapped side or a forgotten translation show
// up.
const QRectF kFrame(10, 20, 100, 50);

} // namespace

TEST(MVXRectTools, BoundingBoxOfTurnedFrame)
{
    // At 30 degrees the box is 100 cos 30 + 50 sin 30 = 111.60 wide and 100 sin 30 + 50 cos 30 =
    // 93.30 high. Its left edge moves to 10 - 50 sin 30 = -15, while the top stays on the origin
    // corner. Angles outside 0 to 360 give the same box as their equivalents inside it.
    const struct
    {
        double degrees;
        QRectF box;
    } cases[] = {
        {0, {10, 20, 100, 50}},
        {30, {-15, 20, 111.60254037844388, 93.30127018922192}},
        {90, {-40, 20, 50, 100}},
        {180, {-90, -30, 100, 50}},
        {270, {10, -80, 50, 100}},
        {-10, {10, 2.6351822333, 107.1631841845, 66.6052054173}},
        {350, {10, 2.6351822333, 107.1631841845, 66.6052054173}},
        {-90, {10, -80, 50, 100}},
        {720 + 90, {-40, 20, 50, 100}},
        // A tiny negative angle is an upright frame, not one a quarter turn on.
        {-1e-14, {10, 20, 100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        expectRectNear(MVXRectTools::boundingRectForRectRotatedByDegrees(kFrame, c.degrees), c.box, 1e-9);
        expectRectNear(MVXRectTools::boundingRectForRectRotatedByRadians(kFrame, c.degrees / 180.0 * std::numbers::pi),
                       c.box, 1e-9);
    }
}

TEST(MVXRectTools, BoundingBoxEnclosesEveryTurnedCorner)
{
    // The angles fall in all four quadrants, since a different corner forms each side of the box
    // in each of them.
    for (const double degrees : {12.0, 75.0, 101.0, 179.0, 181.0, 260.0, 301.0}) {
        SCOPED_TRACE(degrees);
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(kFrame, degrees);
        double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        for (const auto &[u, v] : {std::pair{0.0, 0.0}, {100.0, 0.0}, {0.0, 50.0}, {100.0, 50.0}}) {
            const QPointF p = framePoint(kFrame, degrees, u, v);
            minX = std::min(minX, p.x());
            minY = std::min(minY, p.y());
            maxX = std::max(maxX, p.x());
            maxY = std::max(maxY, p.y());
        }
        expectRectNear(box, QRectF(minX, minY, maxX - minX, maxY - minY));
    }
}

// The frame comes back from its own bounding box, in every quarter turn and
// at the diagonals, where the box alone cannot tell it.
TEST(MVXRectTools, FrameFromBoundingBoxRoundTrips)
{
    // At 45 degrees both sides of the box are (100 + 50) / sqrt 2 = 106.07, so they reveal only
    // the sum of the frame's sides, and the frame passed in must supply the rest. At 45.00005 a
    // direct solution would divide by nearly zero, which magnifies rounding errors.
    for (const double degrees : {30.0, 45.0, 60.0, 120.0, 135.0, 200.0, 225.0, 300.0, 315.0, -45.0, 45.00005}) {
        SCOPED_TRACE(degrees);
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(kFrame, degrees);
        const QPointF offset(7, -3);
        // The box is shifted so that the position has to come from the box and not from the frame
        // passed in.
        const QRectF frame = MVXRectTools::fitRectRotatedByDegreesIntoBoundingBox(kFrame, degrees,
                                                                                  box.translated(offset));
        expectRectNear(frame, kFrame.translated(offset), 1e-6);
        EXPECT_TRUE(std::isfinite(frame.width()) && std::isfinite(frame.height()));
    }
}

TEST(MVXRectTools, FrameFromBoundingBoxIgnoresTheFrameAwayFromDiagonals)
{
    const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(kFrame, 30);
    // At 30 degrees the box alone determines the frame, so the unrelated 1 x 1 rectangle must have
    // no influence.
    expectRectNear(MVXRectTools::fitRectRotatedByDegreesIntoBoundingBox(QRectF(0, 0, 1, 1), 30, box), kFrame);
    // At 0 degrees the box is the frame, fractional sizes and all.
    const QRectF fractional(1.5, 2.5, 100.4, 20.2);
    EXPECT_EQ(MVXRectTools::fitRectRotatedByDegreesIntoBoundingBox(QRectF(), 0, fractional), fractional);
}

TEST(MVXRectTools, FitRectInConstrainingRect)
{
    const QRectF limit(0, 0, 500, 500);
    // The rectangle is moved but not resized, each axis by itself. Starting at 450 with a width of
    // 100 it would end at 550, so it moves back to 400. One larger than the limit is aligned with
    // the left or top edge and sticks out on the far side.
    const struct
    {
        const char *name;
        QRectF rect;
        QRectF fitted;
    } cases[] = {
        {"inside", {10, 20, 100, 50}, {10, 20, 100, 50}},
        {"leftOf", {-15, 20, 100, 50}, {0, 20, 100, 50}},
        {"beyondRight", {450, 20, 100, 50}, {400, 20, 100, 50}},
        {"touchingRight", {400, 450, 100, 50}, {400, 450, 100, 50}},
        {"wider", {123, 20, 600, 50}, {0, 20, 600, 50}},
        {"widerAndLeft", {-123, 20, 600, 50}, {0, 20, 600, 50}},
        {"exactlyAsWide", {-10, 20, 500, 50}, {0, 20, 500, 50}},
        {"aboveAndBelow", {10, 480, 100, 700}, {10, 0, 100, 700}},
        {"belowBottom", {10, 480, 100, 50}, {10, 450, 100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVXRectTools::fitRectInConstrainingRect(c.rect, limit), c.fitted);
    }
}

TEST(MVXRectTools, FitTurnedFrameInConstrainingRect)
{
    const QRectF limit(0, 0, 500, 500);
    // It is the bounding box that must fit, and the frame moves along with it. At 30 degrees the
    // box starts at x = -15, so the frame shifts by 15 to x = 25. A turned frame also has its size
    // rounded, 100.4 to 100, whereas at 0 degrees the fraction is kept.
    const struct
    {
        const char *name;
        QRectF frame;
        double degrees;
        QRectF fitted;
    } cases[] = {
        {"30", {10, 20, 100, 50}, 30, {25, 20, 100, 50}},
        {"0KeepsFraction", {-5, 20, 100.4, 50}, 0, {0, 20, 100.4, 50}},
        {"30RoundsSize", {10, 20, 100.4, 50}, 30, {25, 20, 100, 50}},
        {"90", {10, 20, 100, 50}, 90, {50, 20, 100, 50}},
        {"45", {10, 20, 100, 50}, 45, {25 * std::numbers::sqrt2, 20, 100, 50}},
        {"135", {10, 20, 100, 50}, 135, {75 * std::numbers::sqrt2, 25 * std::numbers::sqrt2, 100, 50}},
        {"45Inside", {200, 20, 100, 50}, 45, {200, 20, 100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF fitted = MVXRectTools::fitRectRotatedByDegreesInConstrainingRect(c.frame, c.degrees, limit);
        expectRectNear(fitted, c.fitted);
        const QRectF box = MVXRectTools::boundingRectForRectRotatedByDegrees(fitted, c.degrees);
        // Only left and top are checked, because no frame in the table reaches the right or bottom
        // limit.
        EXPECT_TRUE(box.left() >= -1e-9 && box.top() >= -1e-9) << box.left() << "," << box.top();
        expectRectNear(MVXRectTools::fitRectRotatedByRadiansInConstrainingRect(
                           c.frame, c.degrees / 180.0 * std::numbers::pi, limit),
                       fitted);
    }
}

TEST(MVXRectTools, FitSizeShrinksOnlyAndFollowsOrientation)
{
    // A sideways size is measured against the rectangle with its sides swapped: 300 has to fit
    // into 200, so 400 x 300 shrinks by 2/3 to 266.67 x 200. Without proportions only the side
    // that is too long is cut. At 30 degrees the shapes decide: a landscape size in a portrait
    // rectangle counts as sideways.
    const struct
    {
        const char *name;
        QSizeF size;
        double degrees;
        QSizeF rect;
        bool proportional;
        QSizeF fitted;
    } cases[] = {
        {"sideways", {400, 300}, 90, {200, 500}, true, {800.0 / 3.0, 200}},
        {"sidewaysFree", {400, 300}, 90, {200, 500}, false, {400, 200}},
        {"portraitRectIsSideways", {400, 300}, 30, {200, 500}, true, {800.0 / 3.0, 200}},
        {"bothLandscapeIsUpright", {400, 300}, 30, {500, 200}, true, {800.0 / 3.0, 200}},
        {"upright180", {400, 300}, 180, {350, 500}, true, {350, 262.5}},
        {"exactFitKept", {400, 300}, 0, {400, 300}, true, {400, 300}},
        {"neverEnlarged", {40, 30}, 270, {500, 500}, true, {40, 30}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF fitted = MVXRectTools::fitSizeRotatedByDegreesIntoRectDoProportional(
            c.size, c.degrees, QRectF(QPointF(3, 4), c.rect), c.proportional);
        EXPECT_NEAR(fitted.width(), c.fitted.width(), kEps);
        EXPECT_NEAR(fitted.height(), c.fitted.height(), kEps);
    }
}

TEST(MVXRectTools, InsetsFollowTheTurnedAxes)
{
    // Four different values expose any mix-up of sides. At 90 degrees the left inset of 2 moves
    // the origin down and the top inset of 1 moves it left, from (10, 20) to (9, 22).
    const MVXEdgeInsets insets{.top = 1, .left = 2, .bottom = 3, .right = 4};
    // At 90 degrees the width axis points down and the height axis left.
    expectRectNear(MVXRectTools::insetRectRotatedByDegreesInsets(kFrame, 90, insets), QRectF(9, 22, 94, 46));
    expectRectNear(MVXRectTools::insetRectRotatedByDegreesInsets(kFrame, 0, insets), QRectF(12, 21, 94, 46));

    for (const double degrees : {0.0, 33.0, 210.0}) {
        SCOPED_TRACE(degrees);
        const QRectF even = MVXRectTools::insetRectRotatedByDegreesDxDy(kFrame, degrees, 5, 7);
        // The insets are listed as top, left, bottom, right, so dy comes first and each distance
        // is taken off both opposite sides.
        expectRectNear(even, MVXRectTools::insetRectRotatedByDegreesInsets(kFrame, degrees, {7, 5, 7, 5}));
        expectPointNear(MVXRectTools::insetOriginOfRectRotatedByDegreesDxDy(kFrame, degrees, 5, 7), even.topLeft());
        // The inset frame's origin is the frame's own point (dx, dy).
        expectPointNear(even.topLeft(), framePoint(kFrame, degrees, 5, 7));
    }
}

TEST(MVXRectTools, Rotation)
{
    expectPointNear(MVXRectTools::rotatePointAroundPointByDegrees({10, 0}, {0, 0}, 90), {0, 10});
    expectPointNear(MVXRectTools::rotatePointAroundPointByDegrees({12, 5}, {2, 5}, 180), {-8, 5});

    // A quarter turn about (0, 0) takes (x, y) to (-y, x), so the origin corner (10, 20) becomes
    // (-20, 10). The corners are named after the frame's own axes, not their place on the page,
    // and the angle comes back in radians.
    const MVXRotatedRect turned = MVXRectTools::rotatedRectAroundPointByDegrees(kFrame, {0, 0}, 90);
    expectPointNear(turned.originCorner, {-20, 10});
    expectPointNear(turned.widthCorner, {-20, 110});
    expectPointNear(turned.heightCorner, {-70, 10});
    expectPointNear(turned.oppositeCorner, {-70, 110});
    EXPECT_DOUBLE_EQ(turned.angle, std::numbers::pi / 2);

    // Turning the result about its origin puts its centre where the rectangle's was.
    for (const double degrees : {30.0, 90.0, 250.0}) {
        SCOPED_TRACE(degrees);
        // The result is again an upright frame, to be drawn turned about its origin. At 90 degrees
        // the origin moves to (85, -5), from which the turned centre is (85 - 25, -5 + 50) = (60,
        // 45), as before.
        const QRectF frame = MVXRectTools::rotateRectAroundCenterByDegrees(kFrame, degrees);
        EXPECT_EQ(frame.size(), kFrame.size());
        expectPointNear(framePoint(frame, degrees, 50, 25), kFrame.center());
    }
}

TEST(MVXRectTools, Scaling)
{
    EXPECT_EQ(MVXRectTools::scaleRectByScaleWithFixedPoint(kFrame, 2, {0, 0}), QRectF(20, 40, 200, 100));
    // The fixed point is the bottom right corner, which stays put while the origin moves half way
    // towards it: 110 - 50 = 60 and 70 - 25 = 45.
    EXPECT_EQ(MVXRectTools::scaleRectByScaleWithFixedPoint(kFrame, 0.5, {110, 70}), QRectF(60, 45, 50, 25));

    // A turned frame scaled about its turned centre keeps that centre.
    for (const double degrees : {0.0, 30.0, 135.0}) {
        SCOPED_TRACE(degrees);
        // The centre is taken from the turned frame, since for a frame turned about its corner it
        // differs from kFrame.center() at any angle here but 0.
        const QPointF centre = framePoint(kFrame, degrees, 50, 25);
        const QRectF scaled = MVXRectTools::scaleRectRotatedByDegreesByScaleWithFixedPoint(kFrame, degrees, 2, centre);
        EXPECT_EQ(scaled.size(), QSizeF(200, 100));
        // After doubling, the centre lies at offset (100, 50) instead of (50, 25).
        expectPointNear(framePoint(scaled, degrees, 100, 50), centre);
    }
}
