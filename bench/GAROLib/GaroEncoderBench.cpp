// Throughput of the GARO raster encoders, in bytes of input rows per second,
// with the encoded size per row next to its bound. A printer link carries a
// few MB/s; the encoder should stay far above (>= 500 MB/s for photographic rows).
//
// Reference from the same run: zlib at its fastest level (1) compressing the
// same rows ("zlib_MB_per_s", "zlib_bytesPerRow"); "ratio_vs_zlib" is the
// encoder's rate over zlib's (above 1: faster than zlib).

#include "DeltaRow.h"
#include "GAROLib.h"
#include "PackBits.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int32_t width = 4800; // 8 inches at 600 dpi
constexpr int32_t rows = 256;   // one band

enum Content { Photographic, Flat, Noise };

const char *contentName(Content content)
{
    switch (content) {
    case Photographic:
        return "photographic";
    case Flat:
        return "flat";
    default:
        return "noise";
    }
}

// Three planes of one band: smooth tones with sensor noise, large flat areas
// with sharp edges, or random bytes.
std::vector<std::vector<uint8_t>> band(Content content)
{
    std::mt19937 random(42);
    std::vector<std::vector<uint8_t>> planes(3, std::vector<uint8_t>(size_t(width) * rows));
    for (size_t plane = 0; plane < 3; ++plane) {
        for (int32_t y = 0; y < rows; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                uint8_t value = 0;
                switch (content) {
                case Photographic: {
                    const double tone = 128 + 60 * std::sin(x / (150.0 + 20 * double(plane)))
                                        + 40 * std::cos(y / 90.0 + x / 300.0);
                    value = uint8_t(std::clamp(tone + double(random() % 7) - 3, 0.0, 255.0));
                    break;
                }
                case Flat:
                    value = uint8_t(((x / 600) + (y / 64)) % 2 == 0 ? 0xFF : 40 * (plane + 1));
                    break;
                case Noise:
                    value = uint8_t(random());
                    break;
                }
                planes[plane][size_t(y) * width + size_t(x)] = value;
            }
        }
    }
    return planes;
}

struct Source
{
    const std::vector<std::vector<uint8_t>> *planes;
    bool served = false;

    static int32_t read(void *context, GAROLib_RowBuffer_t_ buffers[GAROLIB_PLANE_SLOTS])
    {
        auto *source = static_cast<Source *>(context);
        if (source->served)
            return 0;
        source->served = true;
        for (int plane = 0; plane < 3; ++plane)
            buffers[8 + plane] = {(*source->planes)[size_t(plane)].data(), width, rows, width};
        return 0;
    }
};

int32_t countBytes(void *context, const uint8_t *, uint64_t count, int32_t)
{
    *static_cast<uint64_t *>(context) += count;
    return 0;
}

// zlib level 1 over `bytes`, in a loop of at least a few tenths of a second;
// sets the reference counters beside the encoder's `rate` (MB/s of input).
void compareWithZlib(benchmark::State &state, const std::vector<uint8_t> &bytes, double rate, size_t rowCount)
{
    std::vector<uint8_t> out(compressBound(uLong(bytes.size())));
    uLongf compressedSize = 0;
    int rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        compressedSize = uLongf(out.size());
        if (compress2(out.data(), &compressedSize, bytes.data(), uLong(bytes.size()), 1) != Z_OK)
            return;
        benchmark::DoNotOptimize(out.data());
        ++rounds;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 0.2);
    const double zlibRate = double(bytes.size()) * rounds / 1e6 / elapsed.count();
    state.counters["zlib_MB_per_s"] = zlibRate;
    state.counters["zlib_bytesPerRow"] = double(compressedSize) / double(rowCount);
    state.counters["ratio_vs_zlib"] = rate / zlibRate;
}

// MB/s of `bytes` input bytes over the benchmark's iterations, timed by the caller.
double rateOf(uint64_t bytes, std::chrono::duration<double> elapsed)
{
    return elapsed.count() > 0 ? double(bytes) / 1e6 / elapsed.count() : 0.0;
}

// A whole image through the library as the print path sends it: delta rows
// after a run-length first row, white rows skipped.
void imageRows(benchmark::State &state, Content content)
{
    const auto planes = band(content);
    uint64_t written = 0;
    GAROLib_Handle_t_ *garo = GAROLib_Create(65534, &written, &countBytes);
    GAROLib_PrintSetting_t_ setting;
    GAROLib_InitPrintSetting(&setting);
    GAROLib_StartPage(garo, &setting);
    uint64_t images = 0;
    const uint64_t before = written;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Source source{&planes};
        if (GAROLib_SendImageData(garo, 0, 0, 256, 1, &source, &Source::read) != 0)
            state.SkipWithError("image failed");
        ++images;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    GAROLib_EndData(garo);
    GAROLib_Free(garo);
    state.SetBytesProcessed(int64_t(images) * 3 * width * rows);
    state.SetLabel(contentName(content));
    state.counters["bytesPerRow"] = double(written - before) / double(images * rows);
    state.counters["boundPerRow"] = double(3 * garo::deltaRowBound(width));
    std::vector<uint8_t> all;
    for (const std::vector<uint8_t> &plane : planes)
        all.insert(all.end(), plane.begin(), plane.end());
    compareWithZlib(state, all, rateOf(images * 3 * uint64_t(width) * rows, elapsed), rows);
}

// One encoder over every row of the band.
void encoder(benchmark::State &state, Content content, bool delta)
{
    const auto planes = band(content);
    const std::vector<uint8_t> &plane = planes[1];
    const size_t bound = delta ? garo::deltaRowBound(width) : garo::packBitsBound(width);
    std::vector<uint8_t> out(bound);
    uint64_t encoded = 0;
    uint64_t rowsDone = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int32_t y = 1; y < rows; ++y) {
            const uint8_t *row = plane.data() + size_t(y) * width;
            encoded += delta ? garo::deltaRowEncode(row, row - width, width, out.data())
                             : garo::packBitsEncode(row, width, out.data());
            ++rowsDone;
        }
        benchmark::DoNotOptimize(out.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(int64_t(rowsDone) * width);
    state.SetLabel(contentName(content));
    state.counters["bytesPerRow"] = double(encoded) / double(rowsDone);
    state.counters["boundPerRow"] = double(bound);
    // The rows the encoder took: all but the first.
    const std::vector<uint8_t> encodedRows(plane.begin() + width, plane.end());
    compareWithZlib(state, encodedRows, rateOf(rowsDone * uint64_t(width), elapsed), rows - 1);
}

} // namespace

BENCHMARK_CAPTURE(imageRows, photographic, Photographic);
BENCHMARK_CAPTURE(imageRows, flat, Flat);
BENCHMARK_CAPTURE(imageRows, noise, Noise);
BENCHMARK_CAPTURE(encoder, packBitsPhotographic, Photographic, false);
BENCHMARK_CAPTURE(encoder, packBitsFlat, Flat, false);
BENCHMARK_CAPTURE(encoder, packBitsNoise, Noise, false);
BENCHMARK_CAPTURE(encoder, deltaRowPhotographic, Photographic, true);
BENCHMARK_CAPTURE(encoder, deltaRowFlat, Flat, true);
BENCHMARK_CAPTURE(encoder, deltaRowNoise, Noise, true);
