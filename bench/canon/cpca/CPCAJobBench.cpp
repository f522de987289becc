// A 44-inch roll page at 600 dpi through the GARO and CPCA encoders into an
// output that discards: MB/s of band input (4 bytes a pixel), and the peak
// resident memory, which must stay bounded by the band whatever the page
// length (the 25 cm page runs first: the 1 m page's peak_RSS_MB must not be
// higher).
//
// Reference from the same run, measured after the pages so that its buffers
// stay out of their peaks: zlib at its fastest level compressing the same
// band's three planes, the rows the GARO encoder compresses. Its line gives
// its rate in the same input bytes ("ref_MB_per_s") and the 1 m page's rate
// over it ("ratio_vs_zlib"; above 1: faster than zlib).

#include "canon/cpca/MVXCPCAJob.h"
#include "canon/cpca/MVXCanonBandSource.h"

#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

namespace {

constexpr int dpi = 600;
constexpr int pageWidth = 44 * dpi;
constexpr int bandRows = 64;

int pageRows(double lengthMm)
{
    return int(lengthMm / 25.4 * dpi);
}

// Serves a page of `rows` rows as bands of one photograph-like band image, drawn once.
class RepeatingBands final : public MVXCanonBandSource
{
public:
    RepeatingBands(const QImage &band, int rows) : _band(band), _rows(rows) {}

    QImage nextBand(QRectF &bandRect) override
    {
        if (_top >= _rows) {
            bandRect = QRectF();
            return {};
        }
        const int rows = std::min(bandRows, _rows - _top);
        bandRect = QRectF(0, _top, pageWidth, rows);
        _top += rows;
        return rows == bandRows ? _band : _band.copy(0, 0, pageWidth, rows);
    }
    QPointF transformPoint(const QPointF &pagePoint) const override { return pagePoint * (dpi / 72.0); }

private:
    const QImage &_band;
    const int _rows;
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

// The rate of the last page, MB/s of input.
double lastPageMBPerSecond = 0;

// zlib (level 1) over the band's red, green and blue planes, in MB/s of the
// band's 4-byte pixels.
void BM_ZlibReference(benchmark::State &state)
{
    const QImage band = photoBand();
    QByteArray planes;
    planes.reserve(qsizetype(pageWidth) * bandRows * 3);
    for (int p = 0; p < 3; ++p) {
        for (int y = 0; y < bandRows; ++y) {
            const uchar *pixel = band.constScanLine(y) + p;
            for (int x = 0; x < pageWidth; ++x, pixel += 4)
                planes += char(*pixel);
        }
    }
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray compressed = qCompress(planes, 1);
        benchmark::DoNotOptimize(compressed.constData());
        seconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double rate = double(state.iterations()) * pageWidth * bandRows * 4 / 1e6 / seconds;
    state.counters["ref_MB_per_s"] = rate;
    if (lastPageMBPerSecond > 0)
        state.counters["ratio_vs_zlib"] = lastPageMBPerSecond / rate;
}

// One page of `range(0)` millimetres per iteration.
void BM_RollPageThroughGaroAndCpca(benchmark::State &state)
{
    const QImage band = photoBand();
    const double lengthMm = double(state.range(0));
    const int rows = pageRows(lengthMm);
    uint64_t written = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto job = MVXCPCAJob::create([&written](const uint8_t *, uint64_t count, platform::Error *) {
            written += count;
            return true;
        });
        job->setInputResolutionQualityResolution(QSizeF(dpi, dpi), MVXQualityResolution{2, 1});
        job->setCustomMediaSize(QSizeF(44 * 25.4, lengthMm));
        job->setJobName(QStringLiteral("bench"));
        if (!job->startJob(nullptr))
            state.SkipWithError("startJob failed");
        RepeatingBands bands(band, rows);
        if (!job->sendPage(bands) || !job->endJob(nullptr))
            state.SkipWithError("the page failed");
        seconds += double(timer.nsecsElapsed()) / 1e9;
    }
    const double inputMB = double(pageWidth) * rows * 4 / 1e6;
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    const double rate = inputMB * iterations / seconds;
    state.SetBytesProcessed(int64_t(state.iterations()) * pageWidth * int64_t(rows) * 4);
    state.counters["MB_per_s"] = rate;
    state.counters["output_MB"] = double(written) / iterations / 1e6;
    state.counters["band_MB"] = double(band.sizeInBytes()) / 1e6;
    state.counters["peak_RSS_MB"] = ResidentMemory::peakMB();
    lastPageMBPerSecond = rate;
}

} // namespace

BENCHMARK(BM_RollPageThroughGaroAndCpca)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ZlibReference)->Unit(benchmark::kMillisecond)->Iterations(16);
