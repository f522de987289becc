// libFuzzer entry: colour tables from outside. Byte 0 picks the engine (0 csc1, 1 csc2) or the
// composition (2); byte 1 holds the flags and the pixel layout. An engine's input is its table:
// the instance is built and converts a fixed set of pixels in every layout. The composition's
// input is a 16-bit big-endian length, a csc1 table of that length and a table file whose table
// "x_std" is decoded and composed with it.
#include "colour/CscComposer.h"
#include "colour/LatticeBuilder.h"
#include "colour/LatticeTransform.h"
#include "hbc2/TableExtractor.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace quillon::colour;

namespace {

constexpr uint64_t kLargestInstance = 64u << 20;

struct Free
{
    void operator()(uint8_t *p) const { std::free(p); }
};
using Memory = std::unique_ptr<uint8_t, Free>;

void convert(Engine engine, std::span<const uint8_t> table, uint32_t flags)
{
    const uint32_t size = LatticeBuilder::create(engine, table, flags, nullptr, 0);
    if (size == 0 || size > kLargestInstance)
        return;
    Memory instance(static_cast<uint8_t *>(std::malloc(size)));
    if (LatticeBuilder::create(engine, table, flags, instance.get(), size) != size)
        return;
    LatticeState *state = LatticeTransform::stateOf(instance.get());
    // Corners, the middle, repeats and a masked pixel, as 16-bit samples (read as bytes for
    // 8-bit input), in every layout.
    const uint16_t pixels[] = {0, 0, 0, 0, 65535, 65535, 65535, 65535, 32768, 128, 255, 0, 32768, 128, 255, 0,
                               1, 65534, 300, 9, 255, 255, 255, 255, 7, 7, 7, 7, 65535, 0, 65535, 0};
    const uint8_t mask[] = {0x20};
    std::vector<uint16_t> out(8 * 12);
    for (uint32_t layout = 0; layout < 5; ++layout) {
        LatticeTransform::setLayout(*state, layout);
        LatticeTransform::run(*state, pixels, engine == Engine::Csc1 ? mask : nullptr, 8, out.data());
    }
}

void compose(std::span<const uint8_t> input, uint32_t grid)
{
    if (input.size() < 2)
        return;
    const size_t csc1Length = std::min<size_t>((input[0] << 8) | input[1], input.size() - 2);
    const auto csc1 = input.subspan(2, csc1Length);
    const auto file = input.subspan(2 + csc1Length);
    uint32_t size = 0;
    if (quillon::hbc2::TableExtractor::measure(file, "x_std", size) != 0 || size > (4u << 20))
        return;
    std::vector<uint8_t> controller(size);
    if (quillon::hbc2::TableExtractor::extract(file, "x_std", controller, size) != 0)
        return;
    CscComposer composer(csc1, controller, grid);
    uint32_t destinationSize = 0;
    uint32_t workSize = 0;
    if (composer.getCompDestSize(destinationSize) != 0 || composer.getCompInstanceSize(workSize) != 0
        || workSize > kLargestInstance)
        return;
    std::vector<uint8_t> destination(destinationSize);
    Memory work(static_cast<uint8_t *>(std::malloc(workSize)));
    composer.compose(destination, work.get(), workSize);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const std::span<const uint8_t> rest(data + 2, size - 2);
    const uint32_t flags = data[1] & 0x1F;
    switch (data[0] % 3) {
    case 0: convert(Engine::Csc1, rest, flags); break;
    case 1: convert(Engine::Csc2, rest, flags); break;
    default: compose(rest, data[1] & 0x20 ? 32 : 16); break;
    }
    return 0;
}
