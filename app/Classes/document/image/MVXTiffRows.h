#pragma once

#include "document/image/MVXFrameRows.h"

// The rows of one page of an 8-bit TIFF stored in strips, RGB or grey
// (black at zero) without extra samples, decoded by libtiff: the pixels
// QImageReader decodes from it. Its colour space is its embedded ICC
// profile. A CMYK page with a CMYK profile, 8- or 16-bit, comes through that
// profile into 8-bit RGB (MVXCmykToRgb). libtiff's errors end the decode with an error (never
// the process).
namespace MVXTiffRows {

// Nothing when the data is not such a TIFF (tiles, JPEG compression,
// palettes, alpha, 16 bits, CMYK without a CMYK profile… are left to
// QImageReader) or has no page `index`.
std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> open(QIODevice &device, int index);

// Whether page `index` of the data is a CMYK page that open() turns into RGB
// through its profile; reads the device from its start.
bool isProfiledCmyk(QIODevice &device, int index);

} // namespace MVXTiffRows
