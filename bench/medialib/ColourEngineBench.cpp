// Throughput of the csc1 and csc2 colour engines in pixels per second (items per second), for a
// row of pixels that differ from each other and fall in different cells (worst case), and for a
// row of one repeated pixel (cache hit).
//
// Reference from the same run: Little CMS interpolating the same pixels in a colour table of
// the same grid (17 points an axis), outputs and values (cmsPipelineEval16 over a CLUT stage,
// 16 bits in and out), "lcms_Mpixel_per_s"; "ratio_vs_lcms" is the engine's rate over it (above
// 1: faster).
#include "quillon/quillon.h"

#include "ColourTableWriter.h"

#include <benchmark/benchmark.h>

#include <lcms2.h>

#include <chrono>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using quillon::fixture::ColourTableWriter;

constexpr uint32_t kPixels = 1 << 16;

double smooth(uint8_t c, double r, double g, double b)
{
    return 0.05 + 0.3 * ((c % 3 == 0 ? r : c % 3 == 1 ? g : b) + 0.5 * r * g + 0.2 * b * b) / 1.7 + 0.02 * (c % 5);
}

struct Instance
{
    std::unique_ptr<uint8_t, decltype(&std::free)> bytes{nullptr, &std::free};
};

Instance build(bool csc2, uint8_t outputs, uint32_t flags)
{
    const auto axes = std::array<std::vector<uint16_t>, 3>{ColourTableWriter::evenAxis(17), ColourTableWriter::evenAxis(17),
                                                            ColourTableWriter::evenAxis(17)};
    const auto table = ColourTableWriter::write(ColourTableWriter::sampled(csc2 ? "csc2" : "csc1", outputs, 0, axes, smooth));
    const auto length = static_cast<uint32_t>(table.size());
    const uint32_t size = csc2 ? hbc2_create_csc2(length, table.data(), flags, nullptr, 0)
                               : hbc2_create_csc1(length, table.data(), flags, nullptr, 0);
    Instance instance;
    instance.bytes.reset(static_cast<uint8_t *>(std::malloc(size)));
    const uint32_t built = csc2 ? hbc2_create_csc2(length, table.data(), flags, instance.bytes.get(), size)
                                : hbc2_create_csc1(length, table.data(), flags, instance.bytes.get(), size);
    if (built != size)
        std::abort();
    return instance;
}

// Pixels of 16-bit samples (the first byte of each used for 8-bit input).
std::vector<uint16_t> pixels(bool repeated)
{
    std::vector<uint16_t> samples(3 * kPixels);
    uint32_t x = 99;
    for (size_t i = 0; i < samples.size(); ++i) {
        x = x * 1103515245u + 12345u;
        samples[i] = repeated ? static_cast<uint16_t>(0x4321 + i % 3) : static_cast<uint16_t>(x >> 16);
    }
    return samples;
}

// Little CMS over the same pixels and table values, Mpixel/s over a few tenths of a second.
double lcmsMpixelPerSecond(uint8_t outputs, const std::vector<uint16_t> &in16)
{
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 17, 3, outputs, nullptr);
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 3, outputs);
    if (!table || !pipeline)
        return 0;
    cmsStageSampleCLut16bit(
        table,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void *cargo) -> cmsInt32Number {
            const auto channels = *static_cast<const uint8_t *>(cargo);
            for (uint8_t c = 0; c < channels; ++c)
                out[c] = cmsUInt16Number(std::clamp(smooth(c, in[0] / 65535.0, in[1] / 65535.0, in[2] / 65535.0), 0.0,
                                                    1.0)
                                         * 65535.0);
            return TRUE;
        },
        &outputs, 0);
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    std::vector<cmsUInt16Number> out(outputs);
    uint64_t done = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        for (uint32_t p = 0; p < kPixels; ++p)
            cmsPipelineEval16(&in16[3 * size_t(p)], out.data(), pipeline);
        benchmark::DoNotOptimize(out.data());
        done += kPixels;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 0.2);
    cmsPipelineFree(pipeline);
    return double(done) / 1e6 / elapsed.count();
}

// range(0): engine (0 csc1, 1 csc2 of 4 outputs, 2 csc2 of 12 outputs); range(1): flags;
// range(2): 1 for a repeated pixel.
void convert(benchmark::State &state)
{
    const bool csc2 = state.range(0) != 0;
    const uint8_t outputs = state.range(0) == 0 ? 3 : state.range(0) == 1 ? 4 : 12;
    const auto flags = static_cast<uint32_t>(state.range(1));
    Instance instance = build(csc2, outputs, flags);
    const std::vector<uint16_t> in16 = pixels(state.range(2) == 1);
    std::vector<uint8_t> in8(in16.size());
    for (size_t i = 0; i < in16.size(); ++i)
        in8[i] = static_cast<uint8_t>(in16[i] >> 8);
    const void *source = flags & HBC2_FLAG_INPUT16 ? static_cast<const void *>(in16.data()) : in8.data();
    std::vector<uint16_t> out(size_t(kPixels) * outputs);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (csc2)
            hbc2_xform_csc2(instance.bytes.get(), source, kPixels, out.data());
        else
            hbc2_xform_csc1(instance.bytes.get(), source, nullptr, kPixels, out.data());
        benchmark::DoNotOptimize(out.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPixels);
    const double rate = double(state.iterations()) * kPixels / 1e6 / elapsed.count();
    const double reference = lcmsMpixelPerSecond(outputs, in16);
    state.counters["lcms_Mpixel_per_s"] = reference;
    if (reference > 0)
        state.counters["ratio_vs_lcms"] = rate / reference;
}

} // namespace

BENCHMARK(convert)
    ->ArgNames({"engine", "flags", "repeated"})
    ->ArgsProduct({{0, 1, 2}, {0, HBC2_FLAG_HIGH_QUALITY, HBC2_FLAG_INPUT16 | HBC2_FLAG_OUTPUT16}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
