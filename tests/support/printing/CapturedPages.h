#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// The bytes of the one job the private cupsd captured for `queue`; the
// capture file is removed once read. None when no single capture arrives in
// time.
std::optional<QByteArray> capturedJob(const QString &queue);

// The one PWG Raster job the private cupsd captured for `queue`, decoded into
// its pages (RGB32); the capture file is removed once read. Empty when no
// single capture arrives in time or it does not decode.
QList<QImage> capturedPwgPages(const QString &queue);
