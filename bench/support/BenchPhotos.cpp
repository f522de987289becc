#include "BenchPhotos.h"

#include <QImage>
#include <QImageWriter>
#include <QRandomGenerator>

namespace BenchPhotos {

bool write(const QString &path, QSize pixels, quint32 seed, QImageIOHandler::Transformations transformation)
{
    const int width = pixels.width();
    const int height = pixels.height();
    QImage photo(pixels, QImage::Format_RGB32);
    if (photo.isNull())
        return false;
    QRandomGenerator random(seed);
    // The seed also turns the gradients, so that pictures of other seeds differ.
    const int shift = int(seed % 97);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(16u)) - 8;
            row[x] = qRgb(qBound(0, x * 255 / width + grain, 255), qBound(0, y * 255 / height + grain, 255),
                          qBound(0, (128 + shift + (x + y) / 40) % 256 + grain, 255));
        }
    }
    QImageWriter writer(path);
    const QByteArray suffix = path.section(QLatin1Char('.'), -1).toLatin1();
    writer.setFormat(suffix == "png" || suffix == "tif" ? suffix : QByteArray("jpeg"));
    writer.setQuality(90);
    writer.setTransformation(transformation);
    // 3-byte pixels, so that a TIFF is stored as RGB, as cameras and editors store it.
    return writer.write(photo.convertToFormat(QImage::Format_RGB888));
}

} // namespace BenchPhotos
