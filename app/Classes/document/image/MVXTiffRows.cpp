/*
 * Hands out the rows of one TIFF page as 8-bit RGB or grey pixels, with libtiff pulling its bytes
 * from a QIODevice through static callbacks. A page is selected and checked first, then its rows
 * are read from the top down. RGB and grey rows are decoded straight into the caller's memory,
 * while CMYK rows pass through a buffer and a transform built from the page's profile. A page that
 * does not fit is declined with nothing; a row that fails gives an error.
 */
#include "MVXTiffRows.h"

#include "document/image/MVXCmykToRgb.h"

#include <QIODevice>

#include <cstdarg>
#include <cstdio>

#include <tiffio.h>

namespace {

const QString kTiffDomain = QStringLiteral("folvio.image.tiff");

// One libtiff read of a page and the device it reads from.
class TiffRead final : public MVXFrameRows
{
public:
    explicit TiffRead(QIODevice &device) : _device(device)
    {
        TIFFOpenOptions *options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetErrorHandlerExtR(options, failed, this);
        TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, this);
        // The m in the mode turns memory mapping off, so the mapping callbacks can be null.
        // libtiff keeps `this` for its callbacks, so the object must stay at one address, and the
        // device must outlive it.
        _tiff = TIFFClientOpenExt("picture", "rm", this, readData, writeData, seekData, closeData, sizeOfData,
                                  nullptr, nullptr, options);
        TIFFOpenOptionsFree(options);
    }
    ~TiffRead() override
    {
        if (_tiff)
            TIFFClose(_tiff);
    }

    // Moves to page `index` and readies its rows; false when it is no page the rows hand out.
    bool start(int index)
    {
        // Rows are read by scanline, which libtiff does not offer for tiled pages.
        if (!_tiff || index < 0 || !TIFFSetDirectory(_tiff, tdir_t(index)) || TIFFIsTiled(_tiff))
            return false;
        uint32_t width = 0;
        uint32_t height = 0;
        uint16_t bits = 0;
        uint16_t samples = 0;
        uint16_t photometric = 0;
        uint16_t planar = PLANARCONFIG_CONTIG;
        uint16_t compression = COMPRESSION_NONE;
        uint16_t extraCount = 0;
        uint16_t *extra = nullptr;
        uint16_t inkSet = INKSET_CMYK;
        // A page lacking one of these three tags is refused. The tags below fall back to defaults:
        // without a bits tag the depth is 1, which the check further down turns away.
        if (!TIFFGetField(_tiff, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(_tiff, TIFFTAG_IMAGELENGTH, &height)
            || !TIFFGetField(_tiff, TIFFTAG_PHOTOMETRIC, &photometric))
            return false;
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_PLANARCONFIG, &planar);
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
        TIFFGetFieldDefaulted(_tiff, TIFFTAG_INKSET, &inkSet);
        // The check below also wants libtiff's row size to equal the packed one, because readRow()
        // gives libtiff a buffer of just that size: 100 CMYK pixels of 16 bits take 100 * 4 * 2 =
        // 800 bytes. INT_MAX / 8 keeps a row of such 8-byte pixels within an int.
        const bool rgb = photometric == PHOTOMETRIC_RGB && samples == 3;
        const bool grey = photometric == PHOTOMETRIC_MINISBLACK && samples == 1;
        const bool cmyk = photometric == PHOTOMETRIC_SEPARATED && samples == 4 && inkSet == INKSET_CMYK;
        // CMYK goes through its profile, which takes 16-bit samples as well.
        if ((bits != 8 && !(cmyk && bits == 16)) || (!rgb && !grey && !cmyk) || extraCount != 0
            || planar != PLANARCONFIG_CONTIG || compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG
            || width == 0 || height == 0 || width > uint32_t(INT_MAX / 8) || height > uint32_t(INT_MAX)
            || TIFFScanlineSize64(_tiff) != uint64_t(width) * samples * (bits / 8))
            return false;
        uint32_t length = 0;
        void *data = nullptr;
        const QByteArray profile = TIFFGetField(_tiff, TIFFTAG_ICCPROFILE, &length, &data) && data
                                       ? QByteArray(static_cast<const char *>(data), qsizetype(length))
                                       : QByteArray();
        if (cmyk) {
            // The reader would turn the inks into RGB as pure primaries;
            // only the page's own profile says what they look like.
            if (!MVXCmykToRgb::takes(profile))
                return false;
            _cmykProfile = profile;
            _cmykSixteenBits = bits == 16;
            // CMYK takes 4 or 8 bytes a pixel, more than the 3 of the RGB row handed out, so it
            // needs a buffer of its own.
            _cmykRow.resize(qsizetype(width) * 4 * (bits / 8));
            setPixels(QSize(int(width), int(height)), QImage::Format_RGB888, MVXCmykToRgb::rgbSpace());
            return true;
        }
        setPixels(QSize(int(width), int(height)), rgb ? QImage::Format_RGB888 : QImage::Format_Grayscale8,
                  profile.isEmpty() ? QColorSpace() : QColorSpace::fromIccProfile(profile));
        return true;
    }

    // The page started is CMYK, to be turned through its profile.
    bool isCmyk() const { return !_cmykProfile.isEmpty(); }
    // Makes the started CMYK page's transform; false when Little CMS makes none.
    bool makeCmykTransform()
    {
        // Kept apart from start() so that isProfiledCmyk() need not build a transform.
        _cmyk = MVXCmykToRgb::fromProfile(_cmykProfile, false, _cmykSixteenBits);
        return _cmyk.has_value();
    }

    platform::Result<void> readRow(uchar *row) override
    {
        uchar *const read = _cmyk ? reinterpret_cast<uchar *>(_cmykRow.data()) : row;
        // The row number advances even when the read fails, so the next call goes on to the
        // following row.
        if (TIFFReadScanline(_tiff, read, _row++) < 0)
            return platform::Error{kTiffDomain, 1, _message.isEmpty() ? QStringLiteral("a row cannot be read") : _message};
        if (_cmyk)
            _cmyk->convert(read, row, size().width());
        return {};
    }

private:
    static int failed(TIFF *, void *data, const char *module, const char *format, va_list arguments)
    {
        char message[512];
        std::vsnprintf(message, sizeof message, format, arguments);
        static_cast<TiffRead *>(data)->_message =
            QStringLiteral("%1: %2").arg(QString::fromUtf8(module ? module : "libtiff"), QString::fromUtf8(message));
        // Nonzero tells libtiff the message is dealt with, so its global handler is not called as
        // well.
        return 1;
    }
    // Warnings (tags it does not know) are not reported, as QImageReader's are not.
    static int ignoreWarning(TIFF *, void *, const char *, const char *, va_list) { return 1; }
    static tmsize_t readData(thandle_t handle, void *data, tmsize_t size)
    {
        return tmsize_t(static_cast<TiffRead *>(handle)->_device.read(static_cast<char *>(data), qint64(size)));
    }
    static tmsize_t writeData(thandle_t, void *, tmsize_t) { return -1; }
    static toff_t seekData(thandle_t handle, toff_t offset, int whence)
    {
        QIODevice &device = static_cast<TiffRead *>(handle)->_device;
        // toff_t is unsigned, so a backward offset arrives wrapped and the cast makes it negative
        // again: -8 from the end of 1000 bytes gives 992.
        qint64 position = qint64(offset);
        if (whence == SEEK_CUR)
            position += device.pos();
        else if (whence == SEEK_END)
            position += device.size();
        return position >= 0 && device.seek(position) ? toff_t(position) : toff_t(-1);
    }
    // The device is the caller's and stays open.
    static int closeData(thandle_t) { return 0; }
    static toff_t sizeOfData(thandle_t handle) { return toff_t(static_cast<TiffRead *>(handle)->_device.size()); }

    QIODevice &_device;
    TIFF *_tiff = nullptr;
    uint32_t _row = 0;
    QString _message;
    QByteArray _cmykProfile;
    bool _cmykSixteenBits = false;
    std::optional<MVXCmykToRgb> _cmyk;
    QByteArray _cmykRow;
};

} // namespace

std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> MVXTiffRows::open(QIODevice &device, int index)
{
    auto read = std::make_unique<TiffRead>(device);
    // The transform must exist before the first row: without it readRow() would decode CMYK
    // samples into the caller's narrower RGB row.
    if (!read->start(index) || (read->isCmyk() && !read->makeCmykTransform()))
        return std::nullopt;
    return platform::Result<std::unique_ptr<MVXFrameRows>>(std::unique_ptr<MVXFrameRows>(std::move(read)));
}

bool MVXTiffRows::isProfiledCmyk(QIODevice &device, int index)
{
    // No transform is tried here, so open() can still decline a page this accepts.
    TiffRead read(device);
    return read.start(index) && read.isCmyk();
}
