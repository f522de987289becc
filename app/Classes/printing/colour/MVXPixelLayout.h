#pragma once

#include <QImage>

#include <optional>

// How the pixels of one QImage format look to the colour engine: the Little CMS
// pixel type (colour samples in memory order, alpha or padding as an extra
// channel, 16-bit samples in the machine's byte order) and whether the colour
// is premultiplied by alpha.
struct MVXPixelLayout
{
    quint32 pixelType = 0; // Little CMS TYPE_… value
    int bytesPerPixel = 0;
    int bytesPerSample = 0; // 1 or 2
    bool premultiplied = false;
    bool alphaFirst = false; // alpha is the first sample in memory, else the last

    // None for formats the engine does not take as they are (indexed, mono,
    // packed 16-bit, 10-bit and floating-point formats): convert them to
    // supportedFormatFor() first.
    static std::optional<MVXPixelLayout> forFormat(QImage::Format format);

    // The image's format when forFormat() takes it, else the nearest one it takes,
    // keeping alpha and keeping more than 8 bits per sample.
    static QImage::Format supportedFormatFor(const QImage &image);
};
