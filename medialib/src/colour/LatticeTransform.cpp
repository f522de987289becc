/*
 * Turns pixels into output samples, either by tetrahedral interpolation in the instance's grid or
 * by a table-less mode. A caller gets the state from stateOf, may choose a layout, then calls run,
 * which picks the template by quality and sample width; runWith picks the loop by mode. Both loops
 * widen samples to the inside depth, compute there and convert again on writing. The caches of the
 * last pixel and cell live inside one call, so no run depends on the pixels of an earlier one.
 */
#include "LatticeTransform.h"

#include "Samples.h"

#include <algorithm>
#include <type_traits>

namespace quillon::colour {

namespace {

struct InputLayout
{
    uint8_t r, g, b, stride;
};

// Only the samples named by offset are written, so a filler sample in the destination keeps
// whatever it held.
struct OutputLayout
{
    uint8_t offset[kMaxOutputs];
    uint8_t count;
    uint8_t stride;
};

InputLayout inputLayout(uint8_t layout)
{
    switch (layout) {
    case kLayoutBGR: return {2, 1, 0, 3};
    case kLayoutBGR0: return {2, 1, 0, 4};
    case kLayout0RGB: return {1, 2, 3, 4};
    default: return {0, 1, 2, 3};
    }
}

// csc1 writes R, G, B where the layout puts them (one sample for gray and black); csc2 writes
// its outputs in channel order.
OutputLayout outputLayout(const LatticeState &s)
{
    OutputLayout out{};
    if (s.engine == Engine::Csc2) {
        out.count = out.stride = s.responses;
        for (uint8_t c = 0; c < s.responses; ++c)
            out.offset[c] = c;
    } else if (s.responses == 1) {
        out.count = out.stride = 1;
    } else {
        const InputLayout in = inputLayout(s.layout);
        out = {{in.r, in.g, in.b}, 3, in.stride};
    }
    return out;
}

// Pixel 10, for example, is tested in byte 1 with 0x80 >> 2 = 0x20. A null mask masks nothing.
bool masked(const uint8_t *mask, uint32_t pixel)
{
    return mask && (mask[pixel >> 3] & (0x80u >> (pixel & 7)));
}

// Full scale must land exactly on the inside maximum, since the white tests compare for equality:
// 8-bit 255 becomes 255 x 64 + 63 = 16383, and 16-bit 65532 to 65535 all become 16383.
template<bool HQ, typename In>
uint32_t widen(In v)
{
    if constexpr (sizeof(In) == 1)
        return samples::keep(v, 8, HQ);
    else
        return samples::keep(v, 16, HQ);
}

template<bool HQ, typename Out>
Out emit(uint32_t v)
{
    return static_cast<Out>(samples::toOutput(v, HQ, sizeof(Out) == 2));
}

// The tetrahedron of a cell from the order of the deltas, and the axes along its path from the
// cell's origin to its far corner.
int regionOf(uint32_t di, uint32_t dj, uint32_t dk)
{
    if (di >= dj)
        return dj >= dk ? 0 : di >= dk ? 1 : 2;
    return di >= dk ? 3 : dj >= dk ? 4 : 5;
}

// Indexed by regionOf, largest delta first. Deltas 10, 50, 30 give region 4 and path 1, 2, 0:
// along the second axis, then the third, then the first.
constexpr uint8_t kPaths[6][3] = {{0, 1, 2}, {0, 2, 1}, {2, 0, 1}, {1, 0, 2}, {1, 2, 0}, {2, 1, 0}};

template<bool HQ, typename In, typename Out>
void runLattice(const LatticeState &s, const uint8_t *base, const In *src, const uint8_t *mask, uint32_t count,
                Out *dst)
{
    using Value = std::conditional_t<HQ, uint16_t, uint8_t>;
    constexpr uint32_t kMax = samples::maximum(HQ);
    // The raw fraction of a cell has 16 bits in normal quality and 22 in high quality; this shift
    // leaves 7 or 10 of them, which the interpolation shift removes again after the
    // multiplication.
    constexpr int kFractionShift = HQ ? 12 : 9;
    constexpr int kInterpolationShift = HQ ? 10 : 7;

    const InputLayout in = inputLayout(s.layout);
    const OutputLayout out = outputLayout(s);
    const uint32_t n = s.gridPoints;
    const uint32_t stride = s.stride;
    const Value *grid[3];
    const uint8_t *map[3];
    const uint32_t *reciprocal[3];
    for (int a = 0; a < 3; ++a) {
        grid[a] = reinterpret_cast<const Value *>(base + s.coordinates[a]);
        map[a] = base + s.maps[a];
        reciprocal[a] = reinterpret_cast<const uint32_t *>(base + s.reciprocals[a]);
    }
    const Value *values = reinterpret_cast<const Value *>(base + s.values);
    // Distance in values to the next grid point along each axis; with n = 17 and stride 4 it is
    // 1156, 68 and 4.
    const uint32_t step[3] = {n * n * stride, n * stride, stride};

    // Nothing inside reaches 65535, so the first pixel never matches.
    uint32_t previous[3] = {65535, 65535, 65535};
    // No cell index reaches this value, as n is at most 255, so the first interpolated pixel must
    // load its coefficients.
    uint32_t previousCell = UINT32_MAX;
    int previousRegion = -1;
    int32_t origin[kMaxOutputs] = {};
    int32_t coefficient[3][kMaxOutputs] = {};
    uint16_t result[kMaxOutputs] = {};

    for (uint32_t p = 0; p < count; ++p, src += in.stride, dst += out.stride) {
        if (masked(mask, p)) {
            for (uint32_t c = 0; c < out.count; ++c)
                dst[out.offset[c]] = 0;
            continue;
        }
        const uint32_t rgb[3] = {widen<HQ>(src[in.r]), widen<HQ>(src[in.g]), widen<HQ>(src[in.b])};
        // The white values are already in output depth and skip emit. This branch and the masked
        // one leave the caches alone, so a later pixel can still match the last interpolated one.
        if (rgb[0] == kMax && rgb[1] == kMax && rgb[2] == kMax) {
            for (uint32_t c = 0; c < out.count; ++c)
                dst[out.offset[c]] = static_cast<Out>(s.white[c]);
            continue;
        }
        if (rgb[0] != previous[0] || rgb[1] != previous[1] || rgb[2] != previous[2]) {
            std::copy(rgb, rgb + 3, previous);
            uint32_t cell[3];
            uint32_t raw[3];
            for (int a = 0; a < 3; ++a) {
                cell[a] = map[a][rgb[a]];
                // Clamping comes before the unsigned subtraction below, which would wrap for an
                // input under the first coordinate. The map must likewise name a cell whose lower
                // coordinate is not above the clamped value.
                const uint32_t v = std::clamp<uint32_t>(rgb[a], grid[a][0], grid[a][n - 1]);
                raw[a] = (v - grid[a][cell[a]]) * reciprocal[a][cell[a]];
            }
            const int region = regionOf(raw[0], raw[1], raw[2]);
            const uint32_t cellIndex = (cell[0] * n + cell[1]) * n + cell[2];
            // Both must match: the same cell with another order of deltas passes through other
            // vertices.
            if (cellIndex != previousCell || region != previousRegion) {
                previousCell = cellIndex;
                previousRegion = region;
                const uint8_t *path = kPaths[region];
                const Value *a = values + cellIndex * stride;
                const Value *b = a + step[path[0]];
                const Value *c = b + step[path[1]];
                const Value *d = c + step[path[2]];
                for (uint32_t ch = 0; ch < out.count; ++ch) {
                    origin[ch] = a[ch];
                    // Differences are stored by axis, not by position on the path, so the sum
                    // below needs no knowledge of the region.
                    coefficient[path[0]][ch] = int32_t(b[ch]) - a[ch];
                    coefficient[path[1]][ch] = int32_t(c[ch]) - b[ch];
                    coefficient[path[2]][ch] = int32_t(d[ch]) - c[ch];
                }
            }
            const int32_t delta[3] = {int32_t(raw[0] >> kFractionShift), int32_t(raw[1] >> kFractionShift),
                                      int32_t(raw[2] >> kFractionShift)};
            for (uint32_t ch = 0; ch < out.count; ++ch) {
                // With vertices 100, 140, 150, 130 in region 0 the coefficients are 40, 10, -20;
                // deltas 96, 64, 32 sum to 3840, and 3840 >> 7 = 30 gives 130. The sum may be
                // negative, hence the signed types.
                const int32_t sum = coefficient[0][ch] * delta[0] + coefficient[1][ch] * delta[1]
                    + coefficient[2][ch] * delta[2];
                result[ch] = static_cast<uint16_t>(origin[ch] + (sum >> kInterpolationShift));
            }
        }
        for (uint32_t ch = 0; ch < out.count; ++ch)
            dst[out.offset[ch]] = emit<HQ, Out>(result[ch]);
    }
}

// The table-less modes of csc1: gray (luminance), black (pure white pixels) and pass-through.
template<bool HQ, typename In, typename Out>
void runTableless(const LatticeState &s, const In *src, const uint8_t *mask, uint32_t count, Out *dst)
{
    constexpr uint32_t kMax = samples::maximum(HQ);
    const InputLayout in = inputLayout(s.layout);
    const OutputLayout out = outputLayout(s);
    const bool inverted = s.flags & kInverted;
    for (uint32_t p = 0; p < count; ++p, src += in.stride, dst += out.stride) {
        uint32_t rgb[3] = {widen<HQ>(src[in.r]), widen<HQ>(src[in.g]), widen<HQ>(src[in.b])};
        const bool off = masked(mask, p);
        switch (s.mode) {
        case LatticeTable::Mode::Gray: {
            // The weights add up to 65536 or 1024, so white gives exactly kMax and the inversion
            // cannot go below 0. In normal quality 200, 100, 50 gives 128000 >> 10 = 125, or 130
            // inverted.
            uint32_t y = HQ ? (19661 * rgb[0] + 39322 * rgb[1] + 6553 * rgb[2]) >> 16
                            : (307 * rgb[0] + 615 * rgb[1] + 102 * rgb[2]) >> 10;
            if (inverted)
                y = kMax - y;
            dst[0] = off ? Out(0) : emit<HQ, Out>(y);
            break;
        }
        case LatticeTable::Mode::Black: {
            const bool white = rgb[0] == kMax && rgb[1] == kMax && rgb[2] == kMax;
            // Without inversion only pure white gives kMax; with it, everything but pure white
            // does. A masked pixel is 0 either way.
            dst[0] = off ? Out(0) : emit<HQ, Out>(white != inverted ? kMax : 0);
            break;
        }
        default:
            for (uint32_t c = 0; c < 3; ++c)
                dst[out.offset[c]] = off ? Out(0) : emit<HQ, Out>(rgb[c]);
            break;
        }
    }
}

template<bool HQ, typename In, typename Out>
void runWith(LatticeState &s, const void *source, const uint8_t *mask, uint32_t count, void *destination)
{
    const auto *src = static_cast<const In *>(source);
    auto *dst = static_cast<Out *>(destination);
    // The piece offsets count from the state's own address, so the state must be the one at the
    // head of its instance, not a copy.
    if (s.mode == LatticeTable::Mode::Lattice)
        runLattice<HQ, In, Out>(s, reinterpret_cast<const uint8_t *>(&s), src, mask, count, dst);
    else
        runTableless<HQ, In, Out>(s, src, mask, count, dst);
}

} // namespace

LatticeState *LatticeTransform::stateOf(void *instance)
{
    // Alignment is checked before the tag is read through the cast pointer.
    if (!instance || reinterpret_cast<uintptr_t>(instance) % alignof(LatticeState) != 0)
        return nullptr;
    auto *state = static_cast<LatticeState *>(instance);
    return state->tag == LatticeState::kTag ? state : nullptr;
}

void LatticeTransform::setLayout(LatticeState &state, uint32_t layout)
{
    state.layout = layout <= kLayout0RGB ? static_cast<uint8_t>(layout) : kLayoutRGB;
}

void LatticeTransform::run(LatticeState &state, const void *source, const uint8_t *mask, uint32_t count,
                           void *destination)
{
    // 16-bit samples always run in high quality, so five depth combinations remain.
    const bool in16 = state.flags & kInput16;
    const bool out16 = state.flags & kOutput16;
    // Normal quality is taken as 8-bit on both sides without looking at the depth flags, which
    // relies on the instance having high quality set whenever either flag is.
    if (!state.highQuality())
        runWith<false, uint8_t, uint8_t>(state, source, mask, count, destination);
    else if (!in16 && !out16)
        runWith<true, uint8_t, uint8_t>(state, source, mask, count, destination);
    else if (!in16)
        runWith<true, uint8_t, uint16_t>(state, source, mask, count, destination);
    else if (!out16)
        runWith<true, uint16_t, uint8_t>(state, source, mask, count, destination);
    else
        runWith<true, uint16_t, uint16_t>(state, source, mask, count, destination);
}

} // namespace quillon::colour
