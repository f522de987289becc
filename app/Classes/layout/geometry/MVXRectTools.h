#pragma once

#include "layout/geometry/MVXEdgeInsets.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The four corners of a rectangle after a rotation about a point, named by the
// corner they were before it, and the angle of that rotation in radians.
struct MVXRotatedRect
{
    QPointF originCorner;   // was at (x, y)
    QPointF widthCorner;    // was at (x + width, y)
    QPointF heightCorner;   // was at (x, y + height)
    QPointF oppositeCorner; // was at (x + width, y + height)
    double angle = 0.0;
};

// Geometry of rotated rectangles: a frame (an unrotated rectangle) turned about
// its origin by an angle. Positive angles turn the width axis towards the
// height axis (with y growing downwards: clockwise on screen). All functions
// are pure; lengths are points, angles degrees or radians as their names say.
//
// An angle "counts as" 0, 90, 180 or 270 degrees when it lies within
// 0.0001 degrees of it after normalising to [0, 360).
class MVXRectTools final
{
public:
    MVXRectTools() = delete;

    static double degreesToRadians(double degrees);
    static double radiansToDegrees(double radians);
    // The angle brought into [0, 360).
    static double normalizedDegrees(double degrees);
    // Whether the angle lies within the tolerance of `target` (0, 90, 180 or
    // 270) once normalised.
    static bool degreesCountAs(double degrees, double target);
    // Whether the angle counts as a quarter or three-quarter turn.
    static bool degreesCountAsTurned(double degrees);

    // `rect` moved (never resized) into `constrainingRect`. A rectangle wider
    // (taller) than the constraining one is placed at its left (top) edge.
    static QRectF fitRectInConstrainingRect(const QRectF &rect, const QRectF &constrainingRect);

    // The frame moved so that its outline at the angle lies inside
    // `constrainingRect`. At angles that count as 0 the size is kept exactly;
    // otherwise it is recovered from the moved bounding box and comes back in
    // whole points.
    static QRectF fitRectRotatedByDegreesInConstrainingRect(const QRectF &frame, double degrees,
                                                           const QRectF &constrainingRect);
    static QRectF fitRectRotatedByRadiansInConstrainingRect(const QRectF &frame, double radians,
                                                           const QRectF &constrainingRect);

    // The frame, in whole points, whose outline at the angle has the bounding
    // box `box`; at angles that count as 0 the box itself. Where the box does
    // not determine the frame (45 degrees plus a multiple of 90, where it only
    // depends on width + height) the result is `frame` with its own size,
    // moved so that its bounding box starts at the box's origin.
    static QRectF fitRectRotatedByDegreesIntoBoundingBox(const QRectF &frame, double degrees, const QRectF &box);
    static QRectF fitRectRotatedByRadiansIntoBoundingBox(const QRectF &frame, double radians, const QRectF &box);

    // Bounding box of the frame turned about its origin.
    static QRectF boundingRectForRectRotatedByDegrees(const QRectF &frame, double degrees);
    static QRectF boundingRectForRectRotatedByRadians(const QRectF &frame, double radians);

    // `size` reduced (never enlarged) to fit `rect` when turned by the angle.
    // Near-quarter turns fit sideways; other angles fit upright only when both
    // the size and the rectangle are landscape. `proportional` keeps the
    // size's aspect ratio.
    static QSizeF fitSizeRotatedByDegreesIntoRectDoProportional(const QSizeF &size, double degrees,
                                                                const QRectF &rect, bool proportional);
    static QSizeF fitSizeRotatedByRadiansIntoRectDoProportional(const QSizeF &size, double radians,
                                                                const QRectF &rect, bool proportional);

    // The frame inset by `insets` measured along its own (rotated) axes.
    static QRectF insetRectRotatedByDegreesInsets(const QRectF &frame, double degrees, const MVXEdgeInsets &insets);
    static QRectF insetRectRotatedByRadiansInsets(const QRectF &frame, double radians, const MVXEdgeInsets &insets);

    // The frame inset by dx on the left and right and dy on the top and bottom.
    static QRectF insetRectRotatedByDegreesDxDy(const QRectF &frame, double degrees, double dx, double dy);
    static QRectF insetRectRotatedByRadiansDxDy(const QRectF &frame, double radians, double dx, double dy);
    static QPointF insetOriginOfRectRotatedByDegreesDxDy(const QRectF &frame, double degrees, double dx, double dy);
    static QPointF insetOriginOfRectRotatedByRadiansDxDy(const QRectF &frame, double radians, double dx, double dy);

    // The frame whose rotation about its own origin puts it where `rect`
    // turned about its centre would be.
    static QRectF rotateRectAroundCenterByDegrees(const QRectF &rect, double degrees);
    static QRectF rotateRectAroundCenterByRadians(const QRectF &rect, double radians);

    static QPointF rotatePointAroundPointByDegrees(const QPointF &point, const QPointF &center, double degrees);
    static QPointF rotatePointAroundPointByRadians(const QPointF &point, const QPointF &center, double radians);

    static MVXRotatedRect rotatedRectAroundPointByDegrees(const QRectF &rect, const QPointF &center, double degrees);
    static MVXRotatedRect rotatedRectAroundPointByRadians(const QRectF &rect, const QPointF &center, double radians);

    // `rect` scaled by `scale` about `fixedPoint`, which keeps its place.
    static QRectF scaleRectByScaleWithFixedPoint(const QRectF &rect, double scale, const QPointF &fixedPoint);
    // The same for a frame turned by the angle: the fixed point keeps its
    // place relative to the rotated outline.
    static QRectF scaleRectRotatedByDegreesByScaleWithFixedPoint(const QRectF &frame, double degrees, double scale,
                                                                 const QPointF &fixedPoint);
    static QRectF scaleRectRotatedByRadiansByScaleWithFixedPoint(const QRectF &frame, double radians, double scale,
                                                                 const QPointF &fixedPoint);
};
