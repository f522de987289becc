/*
 * Makes JPEG test photos whose stored pixels are turned or mirrored away from upright, and tags
 * each with the Exif orientation that undoes it. A test paints or supplies the upright picture,
 * has it written, and later compares pixels of the decoded result with the known quadrant colours
 * under a tolerance. The functions share no state.
 */
#include "OrientedPhoto.h"

#include <QPainter>
#include <QTransform>

#include <exiv2/exiv2.hpp>

#include <cstdlib>

namespace OrientedPhoto {

bool write(const QString &path, const QImage &upright, int orientation)
{
    // The stored pixels are the upright ones turned and mirrored back.
    QTransform back;
    // transformed() moves the result back to the origin, so these matrices need no translation.
    // For orientation 6 a 60 × 40 picture turns a quarter counter-clockwise and is stored as 40 ×
    // 60.
    switch (orientation) {
    case 1: break;
    case 2: back = QTransform::fromScale(-1, 1); break;
    case 3: back.rotate(180); break;
    case 4: back = QTransform::fromScale(1, -1); break;
    case 5: back = QTransform(0, 1, 1, 0, 0, 0); break; // across the diagonal from the top left
    case 6: back.rotate(-90); break;
    case 7: back = QTransform(0, -1, -1, 0, 0, 0); break; // across the other diagonal
    case 8: back.rotate(90); break;
    default: return false;
    }
    const QImage stored = upright.transformed(back);
    if (!stored.save(path, "JPEG", 95))
        return false;
    // The tag goes in after saving, because exiv2 edits the finished file in place.
    try {
        const auto image = Exiv2::ImageFactory::open(path.toStdString());
        image->readMetadata();
        Exiv2::ExifData exif = image->exifData();
        exif["Exif.Image.Orientation"] = uint16_t(orientation);
        image->setExifData(exif);
        image->writeMetadata();
    } catch (const Exiv2::Error &) {
        return false;
    }
    return true;
}

QImage quadrants()
{
    QImage picture(60, 40, QImage::Format_RGB32);
    QPainter painter(&picture);
    // The four 30 × 20 rectangles cover all 60 × 40 pixels; a new QImage starts uninitialised.
    for (const bool right : {false, true})
        for (const bool bottom : {false, true})
            painter.fillRect(QRect(right ? 30 : 0, bottom ? 20 : 0, 30, 20), quadrantColor(right, bottom));
    return picture;
}

QColor quadrantColor(bool right, bool bottom)
{
    if (!bottom)
        return right ? QColor(0, 200, 0) : QColor(220, 0, 0);
    return right ? QColor(240, 220, 0) : QColor(0, 0, 220);
}

bool near(const QColor &actual, const QColor &expected)
{
    // Each pair of quadrant colours differs by at least 220 in some channel, so a tolerance of 40
    // cannot match two of them.
    return std::abs(actual.red() - expected.red()) <= 40 && std::abs(actual.green() - expected.green()) <= 40
           && std::abs(actual.blue() - expected.blue()) <= 40;
}

} // namespace OrientedPhoto
