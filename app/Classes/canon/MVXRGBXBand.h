#pragma once

#include <QImage>

// Band bitmaps reach the Canon jobs as 4 bytes per pixel: red, green, blue and
// a fourth byte they skip. A bitmap in another layout is converted once.
inline QImage rgbxBand(const QImage &bitmap)
{
    if (bitmap.format() == QImage::Format_RGBX8888 || bitmap.format() == QImage::Format_RGBA8888)
        return bitmap;
    return bitmap.convertToFormat(QImage::Format_RGBX8888);
}
