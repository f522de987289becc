#pragma once

#include <QImage>
#include <QList>
#include <QString>

// The one PWG Raster job the private cupsd captured for `queue`, decoded into
// its pages (RGB32); the capture file is removed once read. Empty when no
// single capture arrives in time or it does not decode.
QList<QImage> capturedPwgPages(const QString &queue);
