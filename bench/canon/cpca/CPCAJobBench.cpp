// A 44-inch roll page of 1 m at 600 dpi through the GARO and CPCA encoders into
// an output that discards: MB/s of band input, and the peak resident memory,
// which must stay bounded by the band whatever the page length.

#include "canon/cpca/MVXCPCAJob.h"
#include "canon/cpca/MVXCanonBandSource.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QRandomGenerator>

#include <sys/resource.h>

namespace {

constexpr int dpi = 600;
constexpr int pageWidth = 44 * dpi;
constexpr int pageRows = int(1000.0 / 25.4 * dpi);
constexpr int bandRows = 64;

// Serves the page as bands of one photograph-like band image, drawn once.
class RepeatingBands final : public MVXCanonBandSource
{
public:
    explicit RepeatingBands(const QImage &band) : _band(band) {}

    QImage nextBand(QRectF &bandRect) override
    {
        if (_top >= pageRows) {
            bandRect = QRectF();
            return {};
        }
        const int rows = std::min(bandRows, pageRows - _top);
        bandRect = QRectF(0, _top, pageWidth, rows);
        _top += rows;
        return rows == bandRows ? _band : _band.copy(0, 0, pageWidth, rows);
    }
    QPointF transformPoint(const QPointF &pagePoint) const override { return pagePoint * (dpi / 72.0); }

private:
    const QImage &_band;
    int _top = 0;
};

QImage photoBand()
{
    QImage band(pageWidth, bandRows, QImage::Format_RGBX8888);
    QRandomGenerator random(44);
    for (int y = 0; y < bandRows; ++y) {
        uchar *pixel = band.scanLine(y);
        for (int x = 0; x < pageWidth; ++x, pixel += 4) {
            // Smooth gradients with some grain, as a photograph at print resolution.
            pixel[0] = uchar((x / 97 + y) % 256);
            pixel[1] = uchar((x / 31) % 256 ^ random.bounded(4));
            pixel[2] = uchar(200 + random.bounded(8));
            pixel[3] = 0;
        }
    }
    return band;
}

double peakResidentMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void BM_RollPageThroughGaroAndCpca(benchmark::State &state)
{
    const QImage band = photoBand();
    uint64_t written = 0;
    for (auto _ : state) {
        auto job = MVXCPCAJob::create([&written](const uint8_t *, uint64_t count, platform::Error *) {
            written += count;
            return true;
        });
        job->setInputResolutionQualityResolution(QSizeF(dpi, dpi), MVXQualityResolution{2, 1});
        job->setCustomMediaSize(QSizeF(44 * 25.4, 1000));
        job->setJobName(QStringLiteral("bench"));
        if (!job->startJob(nullptr))
            state.SkipWithError("startJob failed");
        RepeatingBands bands(band);
        if (!job->sendPage(bands) || !job->endJob(nullptr))
            state.SkipWithError("the page failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * pageWidth * int64_t(pageRows) * 4);
    state.counters["output_MB"] = double(written) / double(state.iterations()) / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentMB();
}

} // namespace

BENCHMARK(BM_RollPageThroughGaroAndCpca)->Unit(benchmark::kMillisecond)->Iterations(2);
