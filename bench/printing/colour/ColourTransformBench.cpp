// Speed of colour-managing a bitmap: the transform as the application runs it
// (its flags, premultiplied alpha steps, rows over the thread pool) beside a
// bare cmsDoTransform loop over the same rows, which is the bound. The bare
// loop runs with the application's flags and with Little CMS's default
// optimisation; premultiplied pixels go through Little CMS's own
// premultiplied format, which un-premultiplies and premultiplies again as the
// application does. Compare Mpixel/s; BM_ApplicationTransform prints the bare
// loop with its flags and threads from the same run ("ref_ms") and
// "ratio_vs_lcms", its time over the bare loop's.
#include "printing/colour/MVXCMMTransform.h"
#include "printing/colour/MVXCMMTransformBuilder.h"
#include "printing/colour/MVXPixelLayout.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <benchmark/benchmark.h>

#include <lcms2.h>

#include <vector>

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;
constexpr cmsUInt32Number kApplicationFlags = cmsFLAGS_NOOPTIMIZE | cmsFLAGS_FORCE_CLUT;

QByteArray save(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray data(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, data.data(), &size);
    cmsCloseProfile(profile);
    return data;
}

const QByteArray &sRGB()
{
    static const QByteArray data = save(cmsCreate_sRGBProfile());
    return data;
}

// Adobe RGB primaries, D65, gamma 2.2: the usual wide-gamut photo space.
const QByteArray &wideGamut()
{
    static const QByteArray data = [] {
        cmsCIExyY d65;
        cmsWhitePointFromTemp(&d65, 6504);
        const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}};
        cmsToneCurve *gamma = cmsBuildGamma(nullptr, 2.2);
        cmsToneCurve *curves[3] = {gamma, gamma, gamma};
        cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
        cmsFreeToneCurve(gamma);
        return save(profile);
    }();
    return data;
}

const QImage::Format kFormats[] = {QImage::Format_RGBA8888_Premultiplied, QImage::Format_RGB888,
                                   QImage::Format_RGBA64};

QImage image(QImage::Format format)
{
    QImage rgba(kWidth, kHeight, QImage::Format_RGBA8888);
    QRandomGenerator random(1);
    for (int y = 0; y < kHeight; ++y) {
        auto *row = reinterpret_cast<quint32 *>(rgba.scanLine(y));
        for (int x = 0; x < kWidth; ++x)
            row[x] = random.generate(); // any alpha: premultiplied pixels then pay for the alpha steps
    }
    return rgba.convertToFormat(format);
}

void setLabels(benchmark::State &state, QImage::Format format, const char *what)
{
    const char *name = format == QImage::Format_RGB888 ? "RGB8" : format == QImage::Format_RGBA64 ? "RGBA16"
                                                                                                   : "RGBA8 premultiplied";
    state.SetLabel(std::string(name) + ", " + what);
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["Mpixel"] =
        benchmark::Counter(double(state.iterations()) * kWidth * kHeight / 1e6, benchmark::Counter::kIsRate);
}

// A bare Little CMS transform of the bitmap's rows in place, on one thread
// or in blocks over the global pool.
class BareTransform
{
public:
    BareTransform(QImage &bitmap, bool defaultOptimisation)
        : _bits(bitmap.bits()), _stride(bitmap.bytesPerLine())
    {
        const MVXPixelLayout layout = *MVXPixelLayout::forFormat(bitmap.format());
        cmsUInt32Number type = layout.pixelType;
        cmsUInt32Number flags = defaultOptimisation ? 0 : kApplicationFlags;
        // Premultiplied colour is un-premultiplied around the transform, and
        // the alpha carried over, by Little CMS itself.
        if (layout.premultiplied) {
            type |= PREMUL_SH(1);
            flags |= cmsFLAGS_COPY_ALPHA;
        }
        _in = cmsOpenProfileFromMem(sRGB().constData(), cmsUInt32Number(sRGB().size()));
        _out = cmsOpenProfileFromMem(wideGamut().constData(), cmsUInt32Number(wideGamut().size()));
        _transform = cmsCreateTransform(_in, type, _out, type, INTENT_RELATIVE_COLORIMETRIC, flags);
        for (int y = 0; y < kHeight; y += 8)
            _blocks.push_back(y);
    }
    ~BareTransform()
    {
        cmsDeleteTransform(_transform);
        cmsCloseProfile(_in);
        cmsCloseProfile(_out);
    }
    BareTransform(const BareTransform &) = delete;
    BareTransform &operator=(const BareTransform &) = delete;

    void run(bool allThreads)
    {
        if (allThreads)
            QtConcurrent::blockingMap(QThreadPool::globalInstance(), _blocks, [this](const int &y) { rows(y, y + 8); });
        else
            rows(0, kHeight);
    }

private:
    void rows(int first, int end)
    {
        for (int y = first; y < end; ++y)
            cmsDoTransform(_transform, _bits + y * _stride, _bits + y * _stride, kWidth);
    }

    uchar *_bits;
    qsizetype _stride;
    cmsHPROFILE _in = nullptr;
    cmsHPROFILE _out = nullptr;
    cmsHTRANSFORM _transform = nullptr;
    std::vector<int> _blocks;
};

// range(0): index into kFormats; range(1): 0 one thread, 1 all threads.
void BM_ApplicationTransform(benchmark::State &state)
{
    const QImage::Format format = kFormats[state.range(0)];
    QImage bitmap = image(format);
    const auto transform = MVXCMMTransform::transformWithBlock([&](MVXCMMTransformBuilder &builder) {
        builder.setImageRep(bitmap);
        builder.setIccDataIn(sRGB());
        builder.setIccDataOut(wideGamut());
        builder.setIntent(2);
    });
    QThreadPool *pool = state.range(1) ? QThreadPool::globalInstance() : nullptr;
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        transform->transformInPlace(bitmap, pool);
        benchmark::ClobberMemory();
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    setLabels(state, format, state.range(1) ? "all threads" : "1 thread");

    // The bare loop with the application's flags and threads, as many rounds.
    BareTransform bare(bitmap, false);
    timer.start();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        bare.run(state.range(1) != 0);
    const double reference = double(timer.nsecsElapsed()) / 1e9;
    state.counters["ref_ms"] = reference * 1000.0 / double(std::max<benchmark::IterationCount>(1, state.iterations()));
    if (reference > 0)
        state.counters["ratio_vs_lcms"] = seconds / reference;
}

// range(0): format; range(1): 0 the application's flags, 1 default optimisation;
// range(2): 0 one thread, 1 all threads (rows in blocks over the global pool).
void BM_BareLittleCMS(benchmark::State &state)
{
    const QImage::Format format = kFormats[state.range(0)];
    QImage bitmap = image(format);
    BareTransform transform(bitmap, state.range(1) != 0);
    for (auto _ : state) {
        transform.run(state.range(2) != 0);
        benchmark::ClobberMemory();
    }
    const std::string what = std::string(state.range(1) ? "default optimisation" : "application flags") + ", " +
                             (state.range(2) ? "all threads" : "1 thread");
    setLabels(state, format, what.c_str());
}

// Making a transform happens once per image; range(0): 0 application flags, 1 default.
void BM_MakeTransform(benchmark::State &state)
{
    cmsHPROFILE in = cmsOpenProfileFromMem(sRGB().constData(), cmsUInt32Number(sRGB().size()));
    cmsHPROFILE out = cmsOpenProfileFromMem(wideGamut().constData(), cmsUInt32Number(wideGamut().size()));
    for (auto _ : state) {
        cmsHTRANSFORM transform = cmsCreateTransform(in, TYPE_RGBA_8, out, TYPE_RGBA_8, INTENT_RELATIVE_COLORIMETRIC,
                                                     state.range(0) ? 0 : kApplicationFlags);
        benchmark::DoNotOptimize(transform);
        cmsDeleteTransform(transform);
    }
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    state.SetLabel(state.range(0) ? "default optimisation" : "application flags");
}

} // namespace

BENCHMARK(BM_ApplicationTransform)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareLittleCMS)->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MakeTransform)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
