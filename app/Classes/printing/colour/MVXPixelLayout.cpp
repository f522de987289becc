/*
 * Maps QImage formats to Little CMS pixel types. forFormat() is the table of formats taken
 * directly, and supportedFormatFor() picks a conversion target for the others. Each format that
 * supportedFormatFor() returns must have a case in forFormat(), or a converted image would still
 * have no layout.
 */
#include "MVXPixelLayout.h"

#include <QSysInfo>

#include <lcms2.h>

namespace {

MVXPixelLayout layout(cmsUInt32Number type, bool premultiplied = false, bool alphaFirst = false)
{
    MVXPixelLayout result;
    result.pixelType = type;
    // Sizes are read out of the type's own bit fields, so they cannot disagree with it:
    // TYPE_RGBA_16 has 3 channels, 1 extra and 2 bytes a sample, which makes 8 bytes a pixel.
    result.bytesPerSample = int(T_BYTES(type));
    result.bytesPerPixel = int(T_CHANNELS(type) + T_EXTRA(type)) * result.bytesPerSample;
    result.premultiplied = premultiplied;
    result.alphaFirst = alphaFirst;
    return result;
}

// Format_RGB32 and the ARGB32 formats hold one 32-bit word 0xAARRGGBB per pixel,
// so their byte order in memory follows the machine's.
constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
// On a little-endian machine the word 0xAARRGGBB lies in memory as B, G, R, A, and on a big-endian
// one as A, R, G, B. That is why alphaFirst is passed as !kLittleEndian below.
constexpr cmsUInt32Number kWordARGB = kLittleEndian ? TYPE_BGRA_8 : TYPE_ARGB_8;

} // namespace

std::optional<MVXPixelLayout> MVXPixelLayout::forFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
        return layout(TYPE_GRAY_8);
    case QImage::Format_Grayscale16:
        return layout(TYPE_GRAY_16);
    case QImage::Format_RGB888:
        return layout(TYPE_RGB_8);
    case QImage::Format_BGR888:
        return layout(TYPE_BGR_8);
    // The padding byte of RGBX takes the place of alpha as the extra channel, so both formats
    // share one layout.
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return layout(TYPE_RGBA_8);
    case QImage::Format_RGBA8888_Premultiplied:
        return layout(TYPE_RGBA_8, true);
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return layout(kWordARGB, false, !kLittleEndian);
    case QImage::Format_ARGB32_Premultiplied:
        return layout(kWordARGB, true, !kLittleEndian);
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
        return layout(TYPE_RGBA_16);
    case QImage::Format_RGBA64_Premultiplied:
        return layout(TYPE_RGBA_16, true);
    default:
        return std::nullopt;
    }
}

QImage::Format MVXPixelLayout::supportedFormatFor(const QImage &image)
{
    const QImage::Format format = image.format();
    if (forFormat(format))
        return format;
    switch (format) {
    // These have no alpha but more than 8 bits a sample, so they go to 16 bits with padding.
    case QImage::Format_BGR30:
    case QImage::Format_RGB30:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBX32FPx4:
        return QImage::Format_RGBX64;
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA32FPx4:
        return QImage::Format_RGBA64;
    // Premultiplied sources stay premultiplied, which spares a division by alpha during the
    // conversion.
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return QImage::Format_RGBA64_Premultiplied;
    default:
        break;
    }
    // Indexed images carry their alpha in the colour table, so ask the image.
    return image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}
