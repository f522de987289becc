/*
 * Writes pages as PWG Raster through libcups and reads such streams back into images. The order of
 * calls is startJob(), then startPage(), sendBand() and endPage() for a page, and endJob() at the
 * end; libcups passes the encoded bytes to write(), which forwards them to the output block. The
 * page header fixes the number of rows in advance, and a running row count holds the bands to it.
 * decode() is independent of any encoder object.
 */
#include "PwgRasterEncoder.h"

#include <cmath>
#include <cstring>

namespace {

platform::Error rasterError(const char *step)
{
    return {QStringLiteral("test.pwg"), 1, QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromUtf8(cupsRasterErrorString()))};
}

struct ReadCursor
{
    // A reference, so the stream has to outlive the cursor.
    const QByteArray &stream;
    qsizetype offset = 0;
};

ssize_t readStream(void *context, unsigned char *bytes, size_t length)
{
    auto *cursor = static_cast<ReadCursor *>(context);
    // At the end of the stream this is 0, which libcups takes as the end of the data.
    const qsizetype count = std::min(qsizetype(length), cursor->stream.size() - cursor->offset);
    memcpy(bytes, cursor->stream.constData() + cursor->offset, size_t(count));
    cursor->offset += count;
    return ssize_t(count);
}

} // namespace

PwgRasterEncoder::~PwgRasterEncoder()
{
    if (_raster)
        cupsRasterClose(_raster);
}

ssize_t PwgRasterEncoder::write(void *context, unsigned char *bytes, size_t length)
{
    auto *encoder = static_cast<PwgRasterEncoder *>(context);
    // -1 tells libcups that the write failed, so a refusal by the output block comes back as an
    // error of the raster call in progress.
    return encoder->_output(QByteArrayView(bytes, qsizetype(length))) ? ssize_t(length) : -1;
}

platform::Result<void> PwgRasterEncoder::startJob(OutputBlock output)
{
    // Stored before opening, because libcups sends the stream's sync word through write() while it
    // opens.
    _output = std::move(output);
    _raster = cupsRasterOpenIO(write, this, CUPS_RASTER_WRITE_PWG);
    if (!_raster)
        return rasterError("open");
    return platform::ResultOk();
}

platform::Result<void> PwgRasterEncoder::startPage(QSizeF size)
{
    // PWG sizes are hundredths of a millimetre.
    pwg_media_t *media = pwgMediaForSize(int(std::lround(size.width() * 2540 / 72)),
                                         int(std::lround(size.height() * 2540 / 72)));
    if (!cupsRasterInitPWGHeader(&_header, media, "srgb_8", int(_dpi), int(_dpi), "one-sided", "normal"))
        return rasterError("header");
    // The size from the media entry is replaced by the page's exact pixel size: 612 pt at 300 dpi
    // gives 2550 pixels and 7650 bytes a row.
    _header.cupsWidth = unsigned(std::ceil(size.width() * _dpi / 72.0 - 1e-9));
    _header.cupsHeight = unsigned(std::ceil(size.height() * _dpi / 72.0 - 1e-9));
    _header.cupsBytesPerLine = _header.cupsWidth * 3;
    _header.PageSize[0] = unsigned(std::lround(size.width()));
    _header.PageSize[1] = unsigned(std::lround(size.height()));
    _rowsWritten = 0;
    if (!cupsRasterWriteHeader2(_raster, &_header))
        return rasterError("header");
    return platform::ResultOk();
}

platform::Result<void> PwgRasterEncoder::sendBand(const QImage &band, const QRectF &)
{
    QByteArray row(qsizetype(_header.cupsBytesPerLine), Qt::Uninitialized);
    // Rows beyond the page's height are dropped. A band has to be at least cupsWidth pixels wide
    // with 4 bytes a pixel, as the copy below does not look at its width.
    for (int y = 0; y < band.height() && _rowsWritten < _header.cupsHeight; ++y, ++_rowsWritten) {
        const uchar *pixels = band.constScanLine(y);
        for (unsigned x = 0; x < _header.cupsWidth; ++x) {
            // RGBA premultiplied on opaque white: the colour bytes as they stand.
            memcpy(row.data() + x * 3, pixels + x * 4, 3);
        }
        if (cupsRasterWritePixels(_raster, reinterpret_cast<unsigned char *>(row.data()), _header.cupsBytesPerLine)
            != _header.cupsBytesPerLine)
            return rasterError("pixels");
    }
    if (afterBand)
        afterBand();
    return platform::ResultOk();
}

platform::Result<void> PwgRasterEncoder::endPage()
{
    // sendBand() drops surplus rows, so a mismatch here means too few.
    if (_rowsWritten != _header.cupsHeight)
        return platform::Error{QStringLiteral("test.pwg"), 2,
                               QStringLiteral("page has %1 rows of %2").arg(_rowsWritten).arg(_header.cupsHeight)};
    return platform::ResultOk();
}

void PwgRasterEncoder::abortPage()
{
    // The header already promised cupsHeight rows, and a reader would take whatever follows for
    // the missing ones. Before the first page both counts are 0 and nothing is written.
    QByteArray white(qsizetype(_header.cupsBytesPerLine), char(0xff));
    for (; _rowsWritten < _header.cupsHeight; ++_rowsWritten)
        cupsRasterWritePixels(_raster, reinterpret_cast<unsigned char *>(white.data()), _header.cupsBytesPerLine);
}

platform::Result<void> PwgRasterEncoder::endJob()
{
    cupsRasterClose(_raster);
    // Cleared so that the destructor does not close the stream a second time.
    _raster = nullptr;
    return platform::ResultOk();
}

QList<QImage> PwgRasterEncoder::decode(const QByteArray &stream)
{
    ReadCursor cursor{stream};
    cups_raster_t *raster = cupsRasterOpenIO(readStream, &cursor, CUPS_RASTER_READ);
    QList<QImage> pages;
    cups_page_header2_t header;
    while (raster && cupsRasterReadHeader2(raster, &header)) {
        QImage page(int(header.cupsWidth), int(header.cupsHeight), QImage::Format_RGB888);
        for (unsigned y = 0; y < header.cupsHeight; ++y) {
            // Rows are read one at a time because QImage pads its scan lines to 4 bytes: a row 3
            // pixels wide has 9 bytes of colour in 12. This expects 3 bytes a pixel, as
            // startPage() sets up.
            if (cupsRasterReadPixels(raster, page.scanLine(int(y)), header.cupsBytesPerLine) != header.cupsBytesPerLine)
                return {};
        }
        pages.append(page.convertToFormat(QImage::Format_RGB32));
    }
    if (raster)
        cupsRasterClose(raster);
    return pages;
}
