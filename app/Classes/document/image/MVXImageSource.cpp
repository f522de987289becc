#include "MVXImageSource.h"

#include "document/image/MVXImageMetadata.h"
#include "document/image/MVXImageProperties.h"
#include "document/image/MVXFrameRows.h"
#include "document/image/MVXPngRows.h"
#include "document/image/MVXUprightFrame.h"

#include "platform/RegularFile.h"

#include <QColorSpace>
#include <QImageReader>

#include <algorithm>
#include <mutex>
#include <optional>

namespace {

platform::Error sourceError(MVXImageSource::SourceError code, const QString &name, const QString &reason)
{
    return {QStringLiteral("folvio.image.file"), code, QStringLiteral("%1: %2").arg(name, reason)};
}

bool isGray(QImage::Format format)
{
    switch (format) {
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return true;
    default:
        return false;
    }
}

// What one frame's decoded pixels may take: 512 MiB, so that with the one
// copy that scaling or turning it upright makes, a picture costs at most
// 1 GiB to decode (a 134 MP picture at 8 bits a channel, 67 MP at 16). A
// frame within the pixel limit that would take more is refused before it is
// decoded, with the reason.
constexpr qint64 kMaxDecodeBytes = qint64(512) * 1024 * 1024;

// The bytes a pixel takes in `format`, a whole number at least 1; 4, the most
// common, when the reader cannot tell the format before decoding (the
// allocation limit then holds what is decoded).
qint64 bytesPerPixel(QImage::Format format)
{
    if (format == QImage::Format_Invalid)
        return 4;
    return std::max(1, (QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8);
}

// Whether a frame stored with `transformation` shows turned a quarter (its
// width and height trade places when it stands upright).
bool turnsAQuarter(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

bool turnsAQuarter(const QImageReader &reader)
{
    return turnsAQuarter(reader.transformation());
}

// The size, as stored, to decode a frame stored with `transformation` at
// `size` so that it fits into `fitInto` upright; nothing when it decodes whole.
std::optional<QSize> reducedSize(QImageIOHandler::Transformations transformation, const QSize &size,
                                 const QSize &fitInto)
{
    if (!fitInto.isValid() || !size.isValid())
        return std::nullopt;
    // The reduction is asked of the frame as stored; it is turned upright after.
    const bool turned = turnsAQuarter(transformation);
    const QSize upright = turned ? size.transposed() : size;
    if (upright.width() <= fitInto.width() && upright.height() <= fitInto.height())
        return std::nullopt;
    const QSize reduced = upright.scaled(fitInto, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return turned ? reduced.transposed() : reduced;
}

} // namespace

MVXImageSource::MVXImageSource(std::unique_ptr<QFile> file, QString name, QString exivPath)
    : _file(std::move(file)), _exivPath(std::move(exivPath)), _name(std::move(name))
{
    static std::once_flag limitSet;
    // Raised from Qt's default (128 MiB) so that large photos decode; the
    // pixel limit above, checked before each decode, is the real guard.
    std::call_once(limitSet, [] { QImageReader::setAllocationLimit(kAllocationLimitMiB); });
    QImageReader reader(_file.get());
    if (reader.canRead()) {
        _imageCount = std::max(reader.imageCount(), 1);
        _format = reader.format();
    }
}

MVXImageSource::~MVXImageSource() = default;

platform::Result<std::unique_ptr<MVXImageSource>> MVXImageSource::sourceWithURL(const QUrl &url)
{
    if (url.scheme() == QLatin1String("qrc")) {
        auto file = std::make_unique<QFile>(QLatin1Char(':') + url.path());
        if (!file->open(QIODevice::ReadOnly))
            return sourceError(CannotOpen, url.toString(), file->errorString());
        return std::unique_ptr<MVXImageSource>(new MVXImageSource(std::move(file), url.toString(), QString()));
    }
    if (!url.isLocalFile())
        return sourceError(NotLocalFile, url.toString(), QStringLiteral("not a local file"));
    const QString path = url.toLocalFile();
    platform::RegularFile regular(path);
    if (!regular.isOpen()) {
        const auto code = regular.failure() == platform::RegularFile::Failure::NotRegularFile ? NotRegularFile
                                                                                              : CannotOpen;
        return sourceError(code, path, regular.reason());
    }
    const int fd = regular.fd();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return sourceError(CannotOpen, path, file->errorString());
    regular.release();
    // exiv2 opens files by name; this name is the file already opened and
    // checked, whatever happens to its path meanwhile.
    const QString exivPath = QStringLiteral("/proc/self/fd/%1").arg(fd);
    // A file opened by descriptor has no name of its own: the errors name the path.
    return std::unique_ptr<MVXImageSource>(new MVXImageSource(std::move(file), path, exivPath));
}

// Moves `reader` to the frame and answers its size; an invalid size when the
// format cannot tell it before decoding.
platform::Result<QSize> MVXImageSource::frameSize(QImageReader &reader, int index)
{
    if (index < 0 || index >= _imageCount || (index > 0 && !reader.jumpToImage(index)))
        return sourceError(NoSuchFrame, _name, QStringLiteral("no frame %1").arg(index));
    const QSize size = reader.size();
    if (!size.isValid())
        return size;
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels > kMaxBitmapPixels)
        return sourceError(TooLarge, _name,
                           QStringLiteral("%1 x %2 pixels are more than %3").arg(size.width()).arg(size.height()).arg(
                               kMaxBitmapPixels));
    const qint64 bytes = pixels * bytesPerPixel(reader.imageFormat());
    constexpr qint64 kMiB = 1024 * 1024;
    if (bytes > kMaxDecodeBytes)
        return sourceError(TooLarge, _name,
                           QStringLiteral("%1 x %2 pixels take %3 MiB decoded, more than the %4 MiB a picture may take")
                               .arg(size.width())
                               .arg(size.height())
                               .arg((bytes + kMiB - 1) / kMiB)
                               .arg(kMaxDecodeBytes / kMiB));
    return size;
}

QVariantMap MVXImageSource::propertiesAtIndex(int index)
{
    QVariantMap properties = pagePropertiesAtIndex(index);
    addMetadata(properties);
    return properties;
}

QVariantMap MVXImageSource::pagePropertiesAtIndex(int index)
{
    _file->seek(0);
    QImageReader reader(_file.get());
    const auto size = frameSize(reader, index);
    if (!size || size->isEmpty())
        return {};
    const QSize upright = turnsAQuarter(reader) ? size->transposed() : *size;
    return {{kMVXImagePropertyPixelWidth, double(upright.width())},
            {kMVXImagePropertyPixelHeight, double(upright.height())},
            {kMVXImagePropertyColorModel,
             isGray(reader.imageFormat()) ? kMVXImagePropertyColorModelGray : kMVXImagePropertyColorModelRGB}};
}

void MVXImageSource::addMetadata(QVariantMap &pageProperties)
{
    if (pageProperties.isEmpty())
        return;
    QVariantMap properties = MVXImageMetadata::read(*_file, _exivPath);
    for (auto it = pageProperties.cbegin(); it != pageProperties.cend(); ++it) {
        if (it.key() != kMVXImagePropertyColorModel || !properties.contains(it.key()))
            properties.insert(it.key(), it.value());
    }
    pageProperties = std::move(properties);
}

platform::Result<QImage> MVXImageSource::imageAtIndex(int index, QSize fitInto)
{
    // The reader turns CMYK into RGB as though the inks were pure primaries;
    // the rows come through the picture's own profile.
    if (isProfiledCmyk(index))
        if (auto assembled = assembledFrameAtIndex(index, fitInto))
            return std::move(*assembled);
    _file->seek(0);
    QImageReader reader(_file.get());
    const auto size = frameSize(reader, index);
    if (!size)
        return size.error();
    reader.setAutoTransform(true);
    if (const auto reduced = reducedSize(reader.transformation(), *size, fitInto))
        reader.setScaledSize(*reduced);
    QImage image = reader.read();
    if (image.isNull())
        return sourceError(DecodeFailed, _name, reader.errorString());
    // Qt's PNG reader leaves out an embedded profile that Qt cannot convert
    // with (one of colour tables), which its other readers keep.
    if (_format == "png" && !namesColourSpace(image.colorSpace())) {
        _file->seek(0);
        if (const QByteArray profile = MVXPngRows::embeddedProfile(*_file); !profile.isEmpty())
            image.setColorSpace(QColorSpace::fromIccProfile(profile));
    }
    return image;
}

std::optional<platform::Result<MVXImageSource::CompactFrame>> MVXImageSource::compactFrameAtIndex(int index,
                                                                                             QSize fitInto)
{
    using Opened = platform::Result<CompactFrame>;
    QSize stored;
    QImageIOHandler::Transformations transformation;
    {
        _file->seek(0);
        QImageReader reader(_file.get());
        const auto size = frameSize(reader, index);
        if (!size)
            return Opened(size.error());
        stored = *size;
        transformation = reader.transformation();
    }
    if (!stored.isValid())
        return std::nullopt;
    const QSize reduced = reducedSize(transformation, stored, fitInto).value_or(stored);
    _file->seek(0);
    auto rows = MVXFrameRows::open(_format, *_file, index, reduced);
    if (!rows)
        return std::nullopt;
    if (!rows->ok())
        return Opened(decodeFailed(rows->error().description));
    return Opened(CompactFrame{std::move(rows->value()), reduced, transformation});
}

platform::Error MVXImageSource::decodeFailed(const QString &reason) const
{
    return sourceError(DecodeFailed, _name, reason);
}

bool MVXImageSource::isProfiledCmyk(int index)
{
    _file->seek(0);
    return MVXFrameRows::isProfiledCmyk(_format, *_file, index);
}

std::optional<platform::Result<QImage>> MVXImageSource::assembledFrameAtIndex(int index, QSize fitInto)
{
    auto frame = compactFrameAtIndex(index, fitInto);
    if (!frame)
        return std::nullopt;
    if (!frame->ok())
        return frame->error();
    auto image = MVXUprightFrame::assemble(*(*frame)->rows, (*frame)->size, (*frame)->transformation);
    if (!image)
        return decodeFailed(image.error().description);
    return image;
}

platform::Result<QImage> MVXImageSource::compactImageAtIndex(int index, QSize fitInto)
{
    if (auto assembled = assembledFrameAtIndex(index, fitInto))
        return std::move(*assembled);
    return imageAtIndex(index, fitInto);
}
