#pragma once

#include <QImageIOHandler>
#include <QSize>
#include <QString>

// Photograph stand-ins for benchmarks: smooth gradients with fine grain,
// saved as JPEG at quality 90 (or as PNG or TIFF), so that decoding, resampling and compression
// all have the work a camera's picture gives them (neither a flat picture
// that costs nothing nor noise that no camera writes).
namespace BenchPhotos {

// Writes the photograph of `pixels`, drawn from `seed`, to `path` in the
// format its suffix names (a JPEG unless it says png or tif), stating
// `transformation` as its orientation where the format keeps one; false
// when it cannot be written.
bool write(const QString &path, QSize pixels, quint32 seed,
           QImageIOHandler::Transformations transformation = QImageIOHandler::TransformationNone);

} // namespace BenchPhotos
