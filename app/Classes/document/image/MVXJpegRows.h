#pragma once

#include "document/image/MVXFrameRows.h"

// The rows of a colour JPEG decoded by libjpeg into 3-byte pixels, the ones
// QImageReader decodes from the same file (accurate integer DCT, smooth
// chroma upsampling), as stored (no orientation is applied); the embedded
// ICC profile is the rows' colour space. A CMYK JPEG's rows come through its
// embedded CMYK profile into RGB (MVXCmykToRgb). Asked for fewer rows than stored,
// libjpeg reduces while decoding (DCT scaling by n/8) to the smallest size
// that still holds `atLeast`.
//
// Every libjpeg error ends the decode with an error (never the process);
// data that ends early is decoded as far as it goes, the rest grey, as
// QImageReader does.
namespace MVXJpegRows {

// Nothing when the data is not a JPEG whose three samples make RGB or a
// profiled CMYK one (grey pictures, and CMYK and YCCK ones without a CMYK
// profile, are left to QImageReader).
std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> open(QIODevice &device, QSize atLeast);

// Whether the data is a CMYK or YCCK JPEG with an embedded CMYK profile,
// which open() turns into RGB through that profile; reads the device from
// where it stands.
bool isProfiledCmyk(QIODevice &device);

} // namespace MVXJpegRows
