#pragma once

#include "document/image/MVXFrameRows.h"

// The rows of an 8-bit, non-interlaced PNG without transparency decoded by
// libpng, the pixels QImageReader decodes from it: colour as 3-byte RGB
// (palettes expanded), grey as one byte (fewer bits widened). Its colour
// space is its embedded ICC profile, or sRGB when it says so. libpng's
// errors end the decode with an error (never the process).
namespace MVXPngRows {

// Nothing when the data is not such a PNG, or one whose colours depend on
// gamma or chromaticities alone (left to QImageReader, which reads them).
std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> open(QIODevice &device);

// The ICC profile of the PNG's iCCP chunk, read from `device` (from its
// start); empty when it has none or the data is no PNG.
QByteArray embeddedProfile(QIODevice &device);

} // namespace MVXPngRows
