#pragma once

#include "platform/Error.h"

#include <QImage>

#include <optional>

class QIODevice;

// Decodes a colour JPEG into 3-byte pixels (QImage::Format_RGB888) with
// libjpeg, a quarter less memory than QImageReader's 4-byte pixels, for
// bitmaps that are held whole (a print's full-resolution picture). The
// pixels are the ones QImageReader decodes from the same file (accurate
// integer DCT, smooth chroma upsampling), as stored (no orientation is
// applied), and the embedded ICC profile becomes the image's colour space.
//
// The data comes from outside: every libjpeg error ends the decode with an
// error (never the process); data that ends early is decoded as far as it
// goes, the rest grey, as QImageReader does. Any thread.
namespace MVXJpegDecoder {

// The JPEG on `device`, read from its current position. Nothing when the
// data is not a JPEG whose three samples make RGB (grey, CMYK and YCCK
// pictures are left to QImageReader), or states more than `maxPixels`
// pixels; an error naming the fault when libjpeg cannot decode it.
std::optional<platform::Result<QImage>> decodeRGB888(QIODevice &device, qint64 maxPixels);

} // namespace MVXJpegDecoder
