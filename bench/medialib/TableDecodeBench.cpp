// Decoding compressed colour-space-conversion tables with hbc2_log, for the largest layout of
// each controller type. The decoder works in the caller's buffer only: the "allocations" counter
// counts the allocations made while decoding and stays at 0.
//
// Reference from the same run: zlib inflating the same decoded table, deflated at zlib's
// default level, into a buffer of its own ("zlib_MB_per_s"); "ratio_vs_zlib" is the decoder's
// rate over it (above 1: faster).
#include "quillon/quillon.h"

#include "CscChunkWriter.h"
#include "Hbc2FileWriter.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<uint64_t> allocations{0};

} // namespace

// Every allocation of the program passes here, so that the decoder's can be counted.
void *operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Where GCC inlines these into a caller of operator new it takes free() for a mismatch; both
// sides are the replacements here, which allocate with malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

using quillon::fixture::CscChunk;
using quillon::fixture::CscChunkWriter;

// Values that change like a colour table's: smoothly, with small steps.
std::vector<uint16_t> channel(uint32_t points, uint32_t grid, uint32_t seed, uint16_t mask)
{
    std::vector<uint16_t> values(points);
    for (uint32_t p = 0; p < points; ++p) {
        const uint32_t k = p % grid, j = (p / grid) % grid, i = (p / (grid * grid)) % grid;
        values[p] = static_cast<uint16_t>((seed * 41 + 11 * i + 5 * j + 2 * k + ((p * 2654435761u) >> 30)) & mask);
    }
    return values;
}

CscChunk layout(int which)
{
    CscChunk c;
    c.outputs = 12;
    c.grid = CscChunkWriter::evenGrid();
    switch (which) {
    case 0: // controller type 2, two blocks, 10-bit code
        c.version = "0020";
        c.valueType = 22;
        c.device = 37;
        c.controllerType = 2;
        break;
    case 1: // controller type 3, two blocks, 12-bit code
        c.version = "0012";
        c.valueType = 8;
        c.device = 48;
        break;
    default: // controller type 4, four inputs, two blocks
        c.version = "0030";
        c.inputs = 4;
        c.valueType = 22;
        c.device = 0x0151;
        c.controllerType = 4;
        CscChunkWriter::setType4Heads(c);
        break;
    }
    const bool third = which == 2;
    const uint32_t points = third ? 65536 : 4096;
    const int sequences = third ? 12 : c.outputs;
    for (int s = 0; s < sequences; ++s)
        c.sequences.push_back(channel(points, 16, s, c.valueType == 8 ? 0xFFF : 0x3FF));
    return c;
}

// zlib inflating `decoded` (deflated first), MB/s of inflated bytes over a few tenths of a second.
double inflateMBPerSecond(const std::vector<uint8_t> &decoded)
{
    std::vector<uint8_t> deflated(compressBound(uLong(decoded.size())));
    uLongf deflatedSize = uLongf(deflated.size());
    if (compress2(deflated.data(), &deflatedSize, decoded.data(), uLong(decoded.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        return 0;
    std::vector<uint8_t> inflated(decoded.size());
    uint64_t done = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        uLongf inflatedSize = uLongf(inflated.size());
        if (uncompress(inflated.data(), &inflatedSize, deflated.data(), deflatedSize) != Z_OK)
            return 0;
        benchmark::DoNotOptimize(inflated.data());
        done += inflatedSize;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 0.2);
    return double(done) / 1e6 / elapsed.count();
}

void decode(benchmark::State &state)
{
    quillon::fixture::Hbc2File file;
    file.entries = {{"x_std", CscChunkWriter::write(layout(static_cast<int>(state.range(0))))}};
    std::vector<uint8_t> bytes = quillon::fixture::Hbc2FileWriter::write(file);
    hbc2t_buffer in{static_cast<uint32_t>(bytes.size()), bytes.data()};
    hbc2t_buffer size{0, nullptr};
    if (hbc2_log(&in, &size, "x_std") != 0)
        std::abort();
    std::vector<uint8_t> table(size.length);

    const uint64_t before = allocations.load();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        hbc2t_buffer out{size.length, table.data()};
        if (hbc2_log(&in, &out, "x_std") != 0)
            std::abort();
        benchmark::DoNotOptimize(table.data());
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["allocations"] = static_cast<double>(allocations.load() - before);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size.length);
    const double rate = double(state.iterations()) * size.length / 1e6 / elapsed.count();
    const double reference = inflateMBPerSecond(table);
    state.counters["zlib_MB_per_s"] = reference;
    if (reference > 0)
        state.counters["ratio_vs_zlib"] = rate / reference;
    state.SetLabel(state.range(0) == 0 ? "type 2, 12 outputs" : state.range(0) == 1 ? "type 3, 12 outputs"
                                                                                 : "type 4, 4 inputs, 12 outputs");
}

} // namespace

BENCHMARK(decode)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
