#pragma once

#include "document/image/MVXFrameRows.h"

// The rows of a colour JPEG decoded by libjpeg into 3-byte pixels, the ones
// QImageReader decodes from the same file (accurate integer DCT, smooth
// chroma upsampling), as stored (no orientation is applied); the embedded
// ICC profile is the rows' colour space. Asked for fewer rows than stored,
// libjpeg reduces while decoding (DCT scaling by n/8) to the smallest size
// that still holds `atLeast`.
//
// Every libjpeg error ends the decode with an error (never the process);
// data that ends early is decoded as far as it goes, the rest grey, as
// QImageReader does.
namespace MVXJpegRows {

// Nothing when the data is not a JPEG whose three samples make RGB (grey,
// CMYK and YCCK pictures are left to QImageReader).
std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> open(QIODevice &device, QSize atLeast);

} // namespace MVXJpegRows
