// Decoding a 24 MP JPEG photo (6000 × 4000), as an image does it: at full
// resolution (printing) and reduced to a display proxy, which JPEG decodes
// reduced directly. Items are the file's pixels.
//
// Reference from the same run: QImageReader decoding the same file at the
// same size into one buffer that every round reuses ("ref_ms"), the bound of
// any decode through Qt; "ratio_vs_reader" is the image's time over it (the
// image opens the file as a checked regular file and makes a bitmap of its own
// each time).
#include "document/image/MVXImageCache.h"
#include "document/image/MVXImageSource.h"

#include "BenchPhotos.h"

#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

namespace {

constexpr QSize kPixels(6000, 4000);

const QString &photoPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("photo.jpg"));
        return BenchPhotos::write(file, kPixels, 24) ? file : QString();
    }();
    return path;
}

// Seconds per decode of QImageReader into one reused buffer, `rounds` rounds.
double readerSeconds(QSize fitInto, int rounds)
{
    QImage buffer;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        QImageReader reader(photoPath());
        if (fitInto.isValid())
            reader.setScaledSize(kPixels.scaled(fitInto, Qt::KeepAspectRatio));
        if (!reader.read(&buffer))
            return 0;
        benchmark::DoNotOptimize(buffer.constBits());
    }
    return double(timer.nsecsElapsed()) / 1e9 / rounds;
}

void decode(benchmark::State &state, QSize fitInto)
{
    if (photoPath().isEmpty()) {
        state.SkipWithError("cannot write the photo");
        return;
    }
    const QUrl url = QUrl::fromLocalFile(photoPath());
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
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
        seconds += double(timer.nsecsElapsed()) / 1e9;
    }
    state.SetItemsProcessed(state.iterations() * qint64(kPixels.width()) * kPixels.height());
    const double perDecode = seconds / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (const double reference = readerSeconds(fitInto, std::max(3, int(state.iterations()))); reference > 0) {
        state.counters["ref_ms"] = reference * 1000.0;
        state.counters["ratio_vs_reader"] = perDecode / reference;
    }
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
