#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// Camera photos as fixtures: a JPEG whose pixels are stored turned, as a
// camera held on its side stores them, with the Exif orientation (written
// by exiv2) that turns them back to `upright`.
namespace OrientedPhoto {

// Orientations 1 (stored as is), 3 (half a turn), 6 (shown turned a quarter
// clockwise), 8 (a quarter counter-clockwise), and their mirror images 2, 4,
// 7 and 5. False for any other, or when the file cannot be written.
bool write(const QString &path, const QImage &upright, int orientation);

// A 60 × 40 upright picture of four quadrants: red top left, green top right,
// blue bottom left, yellow bottom right.
QImage quadrants();
// The colour of the quadrant at (`right`, `bottom`) of quadrants().
QColor quadrantColor(bool right, bool bottom);
// Whether `actual` is `expected` within what JPEG keeps of a flat colour.
bool near(const QColor &actual, const QColor &expected);

} // namespace OrientedPhoto
