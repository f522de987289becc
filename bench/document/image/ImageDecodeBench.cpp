// Decoding a 24 MP JPEG photo (6000 × 4000), as an image does it: at full
// resolution (printing) and reduced to a display proxy, which JPEG decodes
// reduced directly. Items are the file's pixels.
#include "document/image/MVXImageCache.h"
#include "document/image/MVXImageSource.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// Smooth gradients with fine grain, like a photo, at quality 90: neither a
// flat image that decodes for free nor noise that no camera writes.
const QString &photoPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage photo(kWidth, kHeight, QImage::Format_RGB32);
        QRandomGenerator random(24);
        for (int y = 0; y < kHeight; ++y) {
            auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < kWidth; ++x) {
                const int grain = int(random.bounded(16u)) - 8;
                row[x] = qRgb(qBound(0, x * 255 / kWidth + grain, 255), qBound(0, y * 255 / kHeight + grain, 255),
                               qBound(0, 128 + grain, 255));
            }
        }
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        photo.save(file, "JPEG", 90);
        return file;
    }();
    return path;
}

void decode(benchmark::State &state, QSize fitInto)
{
    const QUrl url = QUrl::fromLocalFile(photoPath());
    for (auto _ : state) {
        auto source = MVXImageSource::sourceWithURL(url);
        if (!source) {
            state.SkipWithError("cannot open the photo");
            return;
        }
        auto bitmap = (*source)->imageAtIndex(0, fitInto);
        if (!bitmap) {
            state.SkipWithError("cannot decode the photo");
            return;
        }
        benchmark::DoNotOptimize(bitmap->constBits());
    }
    state.SetItemsProcessed(state.iterations() * qint64(kWidth) * kHeight);
}

void BM_DecodeFullResolution(benchmark::State &state)
{
    decode(state, QSize());
}
BENCHMARK(BM_DecodeFullResolution)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodeDisplayProxy(benchmark::State &state)
{
    const int side = MVXImageCache::kProxyMaxSidePixels;
    decode(state, QSize(side, side));
}
BENCHMARK(BM_DecodeDisplayProxy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
