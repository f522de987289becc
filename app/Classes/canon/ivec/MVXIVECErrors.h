#pragma once

#include <QString>

// Errors of the IVEC job that are its own (the output block's errors pass through unchanged).
namespace MVXIVECErrors {

inline const QString domain = QStringLiteral("folvio.ivec");

enum Code {
    compressorMissing = 1,  // the raster compression library cannot be loaded
    compressionFailed = 2,  // SGRC_Compress answered a negative status (named in the description)
    invalidPageGeometry = 3, // the page size leaves no print area
    invalidBand = 4,        // a band rectangle larger than its bitmap
};

} // namespace MVXIVECErrors
