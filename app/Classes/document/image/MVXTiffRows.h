#pragma once

#include "document/image/MVXFrameRows.h"

// The rows of one page of an 8-bit TIFF stored in strips, RGB or grey
// (black at zero) without extra samples, decoded by libtiff: the pixels
// QImageReader decodes from it. Its colour space is its embedded ICC
// profile. libtiff's errors end the decode with an error (never the process).
namespace MVXTiffRows {

// Nothing when the data is not such a TIFF (tiles, JPEG compression,
// palettes, alpha, 16 bits, CMYK… are left to QImageReader) or has no page
// `index`.
std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> open(QIODevice &device, int index);

} // namespace MVXTiffRows
