#include "BenchPhotos.h"

#include <QImage>
#include <QRandomGenerator>

namespace BenchPhotos {

bool write(const QString &path, QSize pixels, quint32 seed)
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
    return photo.save(path, "JPEG", 90);
}

} // namespace BenchPhotos
