#pragma once

#include <QSize>
#include <QString>

// Photograph stand-ins for benchmarks: smooth gradients with fine grain,
// saved as JPEG at quality 90, so that decoding, resampling and compression
// all have the work a camera's picture gives them (neither a flat picture
// that costs nothing nor noise that no camera writes).
namespace BenchPhotos {

// Writes the photograph of `pixels`, drawn from `seed`, to `path` (a JPEG
// file); false when it cannot be written.
bool write(const QString &path, QSize pixels, quint32 seed);

} // namespace BenchPhotos
