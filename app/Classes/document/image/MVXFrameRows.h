#pragma once

#include "platform/Error.h"

#include <QColorSpace>
#include <QImage>
#include <QSize>

#include <memory>
#include <optional>

class QIODevice;

// Whether `space` is a picture's: one Qt converts with, or an embedded
// profile that Qt cannot convert with (one of colour tables, a printer's),
// which Qt's readers keep as the ICC data of an invalid colour space. The
// colour transforms take either from its ICC data.
inline bool namesColourSpace(const QColorSpace &space)
{
    return space.isValid() || !space.iccProfile().isEmpty();
}

// The pixel rows of one frame of a picture file as its decoder hands them
// out, top to bottom as stored (no orientation applied), one at a time, so
// that a picture can be put together, turned and reduced without its whole
// decode ever being held beside the result. Rows are 8-bit RGB (3 bytes a
// pixel, Format_RGB888) or 8-bit grey (Format_Grayscale8).
//
// The data comes from outside: a decoder's error ends the rows with an error
// naming the fault (never the process). One thread at a time.
class MVXFrameRows
{
public:
    virtual ~MVXFrameRows() = default;
    MVXFrameRows(const MVXFrameRows &) = delete;
    MVXFrameRows &operator=(const MVXFrameRows &) = delete;

    // The size of the rows handed out, which may be below the frame's stored
    // size when the decoder reduces while decoding (a JPEG's DCT scaling).
    QSize size() const { return _size; }
    QImage::Format format() const { return _format; }
    // The frame's colour space (its embedded profile), invalid without one;
    // see namesColourSpace().
    const QColorSpace &colorSpace() const { return _colorSpace; }

    // Writes the next row (size().width() pixels) to `row`; an error when
    // the decoder fails on it.
    virtual platform::Result<void> readRow(uchar *row) = 0;

    // A decoder for frame `index` of the file on `device` (read from its
    // start), handing out rows of at least `atLeast` (stored orientation)
    // when it can reduce while decoding. Nothing when no row decoder takes
    // this file and frame (another format, or pixels it does not hand out as
    // 8-bit RGB or grey: alpha, 16 bits, CMYK without its own profile,
    // interlaced), which the caller then decodes whole; an error when the
    // file is for it but cannot be decoded. `format` is the reader's name of
    // the file's format ("jpeg", "png", "tiff").
    static std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> open(const QByteArray &format,
                                                                               QIODevice &device, int index,
                                                                               QSize atLeast);
    // Whether open() takes frame `index` as CMYK turned into RGB through its
    // own profile (a profiled CMYK JPEG or TIFF page), which QImageReader
    // would turn as though the inks were pure primaries.
    static bool isProfiledCmyk(const QByteArray &format, QIODevice &device, int index);

protected:
    MVXFrameRows() = default;
    void setPixels(QSize size, QImage::Format format, QColorSpace colorSpace = {})
    {
        _size = size;
        _format = format;
        _colorSpace = std::move(colorSpace);
    }

private:
    QSize _size;
    QImage::Format _format = QImage::Format_RGB888;
    QColorSpace _colorSpace;
};
