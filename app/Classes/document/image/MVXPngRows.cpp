#include "MVXPngRows.h"

#include <QIODevice>

#include <csetjmp>

#include <png.h>

namespace {

const QString kPngDomain = QStringLiteral("folvio.image.png");

// One libpng read and the device it reads from; libpng's errors jump back
// to the step that called it.
class PngRead final : public MVXFrameRows
{
public:
    explicit PngRead(QIODevice &device) : _device(device)
    {
        _png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, failed, ignoreWarning);
        if (_png)
            _info = png_create_info_struct(_png);
        if (_png && _info)
            png_set_read_fn(_png, this, readData);
    }
    ~PngRead() override { png_destroy_read_struct(&_png, &_info, nullptr); }

    bool created() const { return _png && _info; }

    // Reads the header and readies the rows; false when this is no PNG the
    // rows hand out.
    bool start()
    {
        if (setjmp(png_jmpbuf(_png)) != 0)
            return false;
        png_read_info(_png, _info);
        png_uint_32 width = 0;
        png_uint_32 height = 0;
        int depth = 0;
        int colourType = 0;
        int interlace = 0;
        png_get_IHDR(_png, _info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
        if (interlace != PNG_INTERLACE_NONE || depth > 8 || (colourType & PNG_COLOR_MASK_ALPHA)
            || png_get_valid(_png, _info, PNG_INFO_tRNS))
            return false;
        const Iccp embedded = iccp();
        const bool sRGB = png_get_valid(_png, _info, PNG_INFO_sRGB);
        if (!embedded.data && !sRGB
            && (png_get_valid(_png, _info, PNG_INFO_gAMA) || png_get_valid(_png, _info, PNG_INFO_cHRM)))
            return false;
        const bool grey = colourType == PNG_COLOR_TYPE_GRAY;
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(_png);
        if (grey && depth < 8)
            png_set_expand_gray_1_2_4_to_8(_png);
        png_read_update_info(_png, _info);
        // Objects with destructors only once libpng can no longer jump past them.
        QColorSpace colorSpace = embedded.data ? QColorSpace::fromIccProfile(embedded.profile())
                                 : sRGB        ? QColorSpace(QColorSpace::SRgb)
                                               : QColorSpace();
        setPixels(QSize(int(width), int(height)), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888,
                  std::move(colorSpace));
        return true;
    }

    // Reads the header; the ICC profile of its iCCP chunk, empty without one
    // or when this is no PNG.
    QByteArray readProfile()
    {
        if (setjmp(png_jmpbuf(_png)) != 0)
            return {};
        png_read_info(_png, _info);
        return iccp().profile();
    }

    platform::Result<void> readRow(uchar *row) override
    {
        if (setjmp(png_jmpbuf(_png)) != 0)
            return platform::Error{kPngDomain, 1, QString::fromUtf8(_message)};
        png_read_row(_png, row, nullptr);
        return {};
    }

private:
    // The iCCP chunk of the header read, in libpng's memory: plain data,
    // which a jump of libpng's may pass.
    struct Iccp
    {
        const char *data = nullptr;
        qsizetype length = 0;
        QByteArray profile() const { return QByteArray(data, length); }
    };
    Iccp iccp() const
    {
        png_charp name = nullptr;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        if (!png_get_iCCP(_png, _info, &name, nullptr, &profile, &length) || !profile)
            return {};
        return {reinterpret_cast<const char *>(profile), qsizetype(length)};
    }

    [[noreturn]] static void failed(png_structp png, png_const_charp message)
    {
        static_cast<PngRead *>(png_get_error_ptr(png))->_message = message;
        png_longjmp(png, 1);
    }
    // Warnings (ancillary chunks it steps over) are not reported, as QImageReader's are not.
    static void ignoreWarning(png_structp, png_const_charp) {}
    static void readData(png_structp png, png_bytep data, size_t length)
    {
        auto *read = static_cast<PngRead *>(png_get_io_ptr(png));
        if (read->_device.read(reinterpret_cast<char *>(data), qint64(length)) != qint64(length))
            png_error(png, "the file ends early");
    }

    QIODevice &_device;
    png_structp _png = nullptr;
    png_infop _info = nullptr;
    QByteArray _message;
};

} // namespace

std::optional<platform::Result<std::unique_ptr<MVXFrameRows>>> MVXPngRows::open(QIODevice &device)
{
    using Opened = platform::Result<std::unique_ptr<MVXFrameRows>>;
    auto read = std::make_unique<PngRead>(device);
    if (!read->created())
        return Opened(platform::Error{kPngDomain, 2, QStringLiteral("no memory to read the PNG")});
    if (!read->start())
        return std::nullopt;
    return Opened(std::unique_ptr<MVXFrameRows>(std::move(read)));
}

QByteArray MVXPngRows::embeddedProfile(QIODevice &device)
{
    PngRead read(device);
    return read.created() ? read.readProfile() : QByteArray();
}
