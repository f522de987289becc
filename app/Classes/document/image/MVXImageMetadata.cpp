/*
 * Gathers a bitmap's stated resolution, tags and ICC profile into one property map. The PNG and
 * JFIF readers parse the first bytes of the open device themselves; exiv2 then opens the file by
 * path for the rest. That order matters, because an XResolution tag replaces the JFIF density
 * written before it. Each reader returns without an error on a file of another format, leaving in
 * the map what earlier steps put there.
 */
#include "MVXImageMetadata.h"

#include "document/image/MVXImageProperties.h"

#include "printing/colour/MVXLittleCMS.h"

#include "platform/Log.h"

#include <QIODevice>
#include <QtEndian>

#include <exiv2/exiv2.hpp>

#include <array>
#include <cmath>
#include <exception>
#include <mutex>

namespace {

constexpr double kCentimetresPerInch = 2.54;
// A file's texts are shown, not processed: longer ones are cut.
constexpr qsizetype kMaxTextLength = 1024;
// pHYs comes before the image data; a file that has not reached it after this
// many chunks is not searched further.
constexpr int kMaxPNGChunks = 1024;

// Zero, negative, infinite and NaN values leave the key absent, so callers can pass a density of
// unknown unit as 0.
void insertIfPositive(QVariantMap &map, const QString &key, double value)
{
    if (std::isfinite(value) && value > 0.0)
        map.insert(key, value);
}

// pHYs of a PNG: pixels per unit of both axes and the unit (1: metre).
void readPNGResolution(QIODevice &device, QVariantMap &properties)
{
    static const QByteArray kSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");
    if (!device.seek(0) || device.read(kSignature.size()) != kSignature)
        return;
    for (int chunk = 0; chunk < kMaxPNGChunks; ++chunk) {
        const QByteArray header = device.read(8);
        if (header.size() != 8)
            return;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4, 4);
        // PNG limits a chunk length to 2^31 - 1, so a larger one means damage.
        if (length > 0x7fffffffu || type == "IDAT" || type == "IEND")
            return;
        // The position is now just past the 8 header bytes. A first chunk of 13 bytes starts at 8,
        // so the seek goes to 16 + 13 + 4 = 33, where the next header begins.
        if (type != "pHYs") {
            // Skip the data and its CRC.
            if (!device.seek(device.pos() + qint64(length) + 4))
                return;
            continue;
        }
        const QByteArray data = device.read(9);
        // Any unit but the metre gives only the pixels' aspect ratio, which is no resolution.
        if (length != 9 || data.size() != 9 || data.at(8) != 1)
            return;
        QVariantMap png;
        insertIfPositive(png, kMVXImagePropertyPNGXPixelsPerMeter, qFromBigEndian<quint32>(data.constData()));
        insertIfPositive(png, QStringLiteral("YPixelsPerMeter"), qFromBigEndian<quint32>(data.constData() + 4));
        if (!png.isEmpty())
            properties.insert(kMVXImagePropertyPNGDictionary, png);
        return;
    }
}

// The density of a JPEG's JFIF segment, which must follow the start marker.
void readJFIFResolution(QIODevice &device, QVariantMap &properties)
{
    if (!device.seek(0))
        return;
    const QByteArray head = device.read(18);
    // The explicit length 5 makes the comparison include the zero byte that ends the identifier.
    if (head.size() != 18 || !head.startsWith("\xff\xd8\xff\xe0") || head.mid(6, 5) != QByteArray("JFIF\0", 5))
        return;
    const int unit = quint8(head.at(13));
    // Dots per centimetre become dots per inch: 100 gives 254. Unit 0 states only a ratio; its
    // factor 0 makes both products 0, so neither key is written.
    const double perUnit = unit == 1 ? 1.0 : unit == 2 ? kCentimetresPerInch : 0.0;
    insertIfPositive(properties, kMVXImagePropertyDPIWidth, perUnit * qFromBigEndian<quint16>(head.constData() + 14));
    insertIfPositive(properties, kMVXImagePropertyDPIHeight, perUnit * qFromBigEndian<quint16>(head.constData() + 16));
}

// One number or a text; invalid for anything else (lists, binary data).
QVariant tagValue(const Exiv2::Exifdatum &datum)
{
    switch (datum.typeId()) {
    case Exiv2::asciiString:
        // Cut before trimming, so the result can be shorter than the limit.
        return QString::fromStdString(datum.toString()).left(kMaxTextLength).trimmed();
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return datum.count() == 1 ? QVariant(qlonglong(datum.toLong())) : QVariant();
    case Exiv2::unsignedRational:
    case Exiv2::signedRational:
    case Exiv2::tiffFloat:
    case Exiv2::tiffDouble: {
        // A list of numbers becomes NaN here, which the finite check below turns into an invalid
        // value.
        const double value = datum.count() == 1 ? double(datum.toFloat()) : NAN;
        return std::isfinite(value) ? QVariant(value) : QVariant();
    }
    default:
        return {};
    }
}

QString profileColorModel(cmsColorSpaceSignature space)
{
    // An empty answer keeps ColorModel out of the map, and MVXImageSource::addMetadata then uses
    // the model of the pixels.
    switch (space) {
    case cmsSigRgbData:
        return kMVXImagePropertyColorModelRGB;
    case cmsSigGrayData:
        return kMVXImagePropertyColorModelGray;
    case cmsSigCmykData:
        return QStringLiteral("CMYK");
    case cmsSigLabData:
        return QStringLiteral("Lab");
    default:
        return {};
    }
}

void readProfile(const Exiv2::DataBuf &icc, QVariantMap &properties)
{
    if (icc.size_ <= 0)
        return;
    const MVXLittleCMS::Profile profile =
        MVXLittleCMS::openProfile(QByteArray(reinterpret_cast<const char *>(icc.pData_), icc.size_));
    if (!profile)
        return;
    std::array<char, 256> name{};
    // The returned size counts the terminating zero, so 1 means an empty name.
    if (cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", name.data(), name.size()) > 1)
        properties.insert(kMVXImagePropertyProfileName, QString::fromLatin1(name.data()).trimmed());
    const QString model = profileColorModel(cmsGetColorSpace(profile.get()));
    if (!model.isEmpty())
        properties.insert(kMVXImagePropertyColorModel, model);
}

void readExiv2(const QString &path, QVariantMap &properties)
{
    // The log level is shared by the whole process, so one call is enough, whichever thread comes
    // first.
    static std::once_flag muted;
    // exiv2 writes its warnings about damaged files to stderr; errors reach us as exceptions.
    std::call_once(muted, [] { Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute); });
    try {
        auto image = Exiv2::ImageFactory::open(path.toStdString(), false);
        image->readMetadata();
        QVariantMap tiff;
        QVariantMap exif;
        for (const Exiv2::Exifdatum &datum : image->exifData()) {
            const QVariant value = tagValue(datum);
            if (!value.isValid())
                continue;
            // Tags of other groups are dropped. A name that occurs twice within a group keeps its
            // last value.
            const std::string group = datum.groupName();
            if (group == "Image")
                tiff.insert(QString::fromStdString(datum.tagName()), value);
            else if (group == "Photo")
                exif.insert(QString::fromStdString(datum.tagName()), value);
        }
        // Stored before the resolution and profile are handled, so an exception from there on does
        // not lose the tags.
        if (!tiff.isEmpty())
            properties.insert(kMVXImagePropertyTIFFDictionary, tiff);
        if (!exif.isEmpty())
            properties.insert(kMVXImagePropertyExifDictionary, exif);

        // ResolutionUnit 3 is centimetres; 2 (inches) is the default.
        const double perUnit = tiff.value(QStringLiteral("ResolutionUnit"), 2).toInt() == 3 ? kCentimetresPerInch : 1.0;
        const QVariant x = tiff.value(kMVXImagePropertyTIFFXResolution);
        const QVariant y = tiff.value(QStringLiteral("YResolution"));
        // Both JFIF values go, even when only XResolution is present, so width and height never
        // come from different sources. A missing YResolution converts to 0 and leaves DPIHeight
        // out. With unit 3, 100 becomes 254 dpi.
        if (x.isValid()) {
            properties.remove(kMVXImagePropertyDPIWidth);
            properties.remove(kMVXImagePropertyDPIHeight);
            insertIfPositive(properties, kMVXImagePropertyDPIWidth, x.toDouble() * perUnit);
            insertIfPositive(properties, kMVXImagePropertyDPIHeight, y.toDouble() * perUnit);
        }
        if (image->iccProfileDefined())
            readProfile(*image->iccProfile(), properties);
    } catch (const std::exception &error) {
        // Properties inserted before the exception stay, and the caller sees no failure.
        qCInfo(lcFolvio, "image metadata of %s: %s", qUtf8Printable(path), error.what());
    }
}

} // namespace

QVariantMap MVXImageMetadata::read(QIODevice &device, const QString &exivPath)
{
    QVariantMap properties;
    // Both header readers seek to 0 first, so the device may arrive at any position.
    readPNGResolution(device, properties);
    readJFIFResolution(device, properties);
    if (!exivPath.isEmpty())
        readExiv2(exivPath, properties);
    return properties;
}
