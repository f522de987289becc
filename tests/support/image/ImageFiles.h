#pragma once

#include <QByteArray>
#include <QColor>
#include <QColorSpace>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

// Image files written by the tests. Each writer answers false when it cannot
// write the file.
namespace ImageFiles {

// A file in the format its suffix names (png, jpg, tif), written by Qt, of
// `size` filled with `color`. `dotsPerInch` > 0 is stated in the file (PNG
// pHYs, JPEG JFIF density, TIFF resolution); `colorSpace`, when valid, is
// embedded as ICC profile.
bool writeImage(const QString &path, QSize size, double dotsPerInch = 0.0, const QColor &color = Qt::darkCyan,
                const QColorSpace &colorSpace = {});

// `profile` (ICC data of any kind, also one Qt cannot take) embedded in the
// image file at `path`: in a JPEG or TIFF by exiv2, in place of any it had;
// in a PNG (which must have none) as an iCCP chunk.
bool embedProfile(const QString &path, const QByteArray &profile);

// A CMYK picture of `size` in vertical bands of equal width, one per colour
// of `bands` (taken as CMYK), with `profile` embedded unless empty: a JPEG as
// Photoshop writes one (samples inverted, with an Adobe marker) or a TIFF
// (CMYK ink set, in one strip, of `tiffBits` 8 or 16), as the path's suffix
// says.
bool writeCmyk(const QString &path, QSize size, const QList<QColor> &bands, const QByteArray &profile,
               int tiffBits = 8);

// A TIFF of 8-bit gray pages, one per size, each page i filled with gray
// level 40 × i. Each page states `resolution` pixels per inch, or per
// centimetre with `perCentimetre`, unless `resolution` is negative.
bool writeTIFF(const QString &path, const QList<QSize> &pages, double resolution = -1.0, bool perCentimetre = false);

// A PNG streamed row by row, so huge ones cost no memory: every row zero,
// `bitDepth` bits per sample, `channels` 1 (gray), 3 (RGB) or 4 (RGBA). With
// `pixelsPerMetre` > 0 a pHYs chunk states it. The file of a large blank image
// is tiny: a decompression bomb.
bool writePNG(const QString &path, quint32 width, quint32 height, int bitDepth = 8, int channels = 1,
              quint32 pixelsPerMetre = 0);

// `path` cut to its first `bytes` bytes.
bool truncate(const QString &path, qint64 bytes);

// The JPEG at `path` rewritten with its first Huffman table claiming three
// codes one bit long, which no code can be: its header still reads, its
// pixels do not decode.
bool breakHuffmanTable(const QString &path);

// A FIFO at `path`.
bool makeFifo(const QString &path);

} // namespace ImageFiles
