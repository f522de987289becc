/*
 * Turns the coded values of a checked chunk into the big-endian tables of three controller types.
 * Types 2 and 3 share decodeHeidi and differ by a Layout: it clears the output, writes the heads,
 * reads the grid once, repeats it in each block, then decodes the channels one after another. Type
 * 4 copies the chunk behind its first 32 bytes and replaces the block regions with decoded cells.
 * The value reader sits in the table info and moves forward as values are taken, so channels and
 * regions must be decoded in order. A failure part-way leaves the output partly written.
 */
#include "ControllerDecoder.h"

#include "ChunkCheck.h"
#include "Hbc2Status.h"
#include "common/Bytes.h"

#include <cstring>

namespace quillon::hbc2 {

namespace {

constexpr uint32_t kHeadSize = 16;
constexpr uint32_t kBlockHeadSize = 96;
constexpr uint32_t kPlaneSize = 16 * 16 * 16 * 4;
constexpr uint32_t kGridPoints = 16;
constexpr uint32_t kTenBits = 0x3FF;

struct Layout
{
    int type;
    uint32_t blockLength;
    uint32_t gridArea;
    uint32_t scale;
};

// The numbers depend on each other: the grid area follows the planes and holds 31 words. For type
// 2, 96 + 2 x 16384 = 32864, and 32864 + 31 x 4 = 32988. For type 3, 96 + 4 x 16384 = 65632, and
// 65632 + 124 = 65760.
constexpr Layout kType2{2, 32988, 32864, 1023};
constexpr Layout kType3{3, 65760, 65632, 4095};

// Step word of a type-2 cell d scaled units wide.
bool type2Step(int64_t d, uint32_t &step)
{
    // Rejects equal or falling grid points, which would otherwise divide by zero or give a
    // negative step.
    if (d <= 0)
        return false;
    // Rounds 65536 / d to the nearest integer by working in tenths: for d = 68, 655360 / 68 =
    // 9637, and (9637 + 5) / 10 = 964.
    step = static_cast<uint32_t>((655360 / d + 5) / 10);
    return true;
}

// Step word of a type-3 cell: a fixed-point reciprocal whose shift the high half names.
bool type3Step(int64_t d, uint32_t &step)
{
    struct Range
    {
        int64_t first, last;
        double numerator;
        uint32_t add;
    };
    // The numerator doubles from range to range, which keeps the quotient between 4096 and 8176,
    // clear of the high half that add fills. For d = 273 the third range gives 2097152 / 273 =
    // 7681.9, rounded to 7682 (0x1E02), and the step word 0x11E02. Widths below 65 or above 1024
    // match no range and fail the table.
    static constexpr Range ranges[] = {
        {65, 128, 524288.0, 0x30000}, {129, 256, 1048576.0, 0x20000},
        {257, 512, 2097152.0, 0x10000}, {513, 1024, 4194304.0, 0},
    };
    for (const Range &r : ranges) {
        if (d >= r.first && d <= r.last) {
            step = static_cast<uint32_t>(r.numerator / double(d) + 0.5) + r.add;
            return true;
        }
    }
    return false;
}

void writeHead(std::span<uint8_t> output, const hbc2t_table_info &info, uint32_t decodedSize)
{
    // Only the low byte of the 16-bit device number is kept. The head bytes not set here stay zero
    // from the caller's clearing of the output.
    output[1] = static_cast<uint8_t>(info.device);
    storeBE32(output.data() + 4, decodedSize);
    output[11] = info.blocks;
}

void writeBlockHead(uint8_t *block, const hbc2t_table_info &info, const Layout &layout, uint32_t g)
{
    storeBE32(block, 18);
    storeBE32(block + 4, info.coderWord);
    storeBE32(block + 8, layout.blockLength);
    storeBE32(block + 16, 1);
    // Blocks are numbered from 1 in the output, although g counts from 0.
    storeBE32(block + 20, g + 1);
    block[24] = layout.type == 2 ? 0xE0 : 0xC8;
    if (layout.type == 3) {
        storeBE32(block + 28, info.extra ? 0x27000002 : 0x05A00000);
        storeBE32(block + 32, 0x8000FFFF);
        storeBE32(block + 36, 0x8000FFFF);
        storeBE32(block + 52, 0x8000FFFF);
    }
}

int32_t writeGridArea(uint8_t *block, const Layout &layout, const uint32_t (&grid)[kGridPoints])
{
    uint8_t *area = block + layout.gridArea;
    for (uint32_t i = 0; i < kGridPoints; ++i)
        storeBE32(area + 4 * i, grid[i]);
    // Sixteen points enclose fifteen cells, so the loop stops one short and the last step word
    // ends exactly at the end of the block.
    for (uint32_t i = 0; i + 1 < kGridPoints; ++i) {
        const int64_t d = int64_t(grid[i + 1]) - grid[i];
        uint32_t step = 0;
        if (!(layout.type == 2 ? type2Step(d, step) : type3Step(d, step)))
            return kFailed;
        storeBE32(area + 4 * (kGridPoints + i), step);
    }
    return kOk;
}

// Where channel c of a type-2 or type-3 table lives: block, plane and, for type 2, the shift of
// its ten bits; for type 3 whether it is the word's high half.
struct Placement
{
    uint32_t block;
    uint32_t plane;
    uint32_t shift;
    bool highHalf;
};

Placement place(const Layout &layout, const hbc2t_table_info &info, uint32_t c)
{
    // Three channels share a word, the first in the highest bits. Channel 4 goes to block 0, plane
    // 1, shift (2 - 1) x 10 = 10.
    if (layout.type == 2)
        return {c / 6, (c % 6) / 3, (2 - c % 3) * 10, false};
    if (info.extra)
        return {0, c / 2, 0, c % 2 == 0};
    // Channel 9 goes to block 1, plane 3 / 2 = 1, low half. Six channels fill three planes, so the
    // fourth stays zero in this arrangement.
    return {c / 6, (c % 6) / 2, 0, c % 2 == 0};
}

int32_t decodeHeidi(std::span<uint8_t> output, hbc2t_table_info &info, const Layout &layout)
{
    // Computed in 64 bits. With at most 255 blocks of 65760 bytes the result is 16768816 or less,
    // so the later narrowing to 32 bits loses nothing.
    const uint64_t decodedSize = kHeadSize + uint64_t(info.blocks) * layout.blockLength;
    if (output.size() < decodedSize)
        return kFailed;
    // Needed for more than tidy gaps: type-2 values are OR-ed into their words, so old output
    // bytes would mix with them.
    std::memset(output.data(), 0, output.size());
    writeHead(output, info, static_cast<uint32_t>(decodedSize));

    uint32_t grid[kGridPoints];
    // The count is tested first because the array has room for exactly 16 points.
    if (info.gridPoints != kGridPoints || read_grid_data(info, grid, layout.scale) != kOk)
        return kFailed;
    for (uint32_t g = 0; g < info.blocks; ++g) {
        uint8_t *block = output.data() + kHeadSize + g * layout.blockLength;
        writeBlockHead(block, info, layout, g);
        if (writeGridArea(block, layout, grid) != kOk)
            return kFailed;
    }
    if (set_function(info) != kOk)
        return kFailed;

    const uint32_t channels = layout.type == 3 && info.extra ? 8 : info.outputs;
    for (uint32_t c = 0; c < channels; ++c) {
        const Placement at = place(layout, info, c);
        // Keeps the writes inside the size checked above when the channels need more blocks than
        // the table has: with one block, channel 6 maps to block 1 and the table is refused.
        if (at.block >= info.blocks)
            return kFailed;
        uint8_t *plane = output.data() + kHeadSize + at.block * layout.blockLength + kBlockHeadSize
            + at.plane * kPlaneSize;
        info.reader.restartSequence();
        for (uint32_t point = 0; point < kGridPoints * kGridPoints * kGridPoints; ++point) {
            uint16_t value = 0;
            if (!info.reader.next(value))
                return kFailed;
            // (i, j, k) with i outermost is the point's index, so the word follows the points.
            uint8_t *word = plane + 4 * point;
            if (layout.type == 2) {
                // The OR keeps the channels already in the word, and the mask stops a value from
                // spilling into its neighbour's bits.
                storeBE32(word, loadBE32(word) | (uint32_t(value & kTenBits) << at.shift));
            } else {
                // Writes just its own half, high byte first, so the paired channel is left intact:
                // 0x1234 for an even channel becomes bytes 0 and 1, 0x12 and 0x34.
                word[at.highHalf ? 0 : 2] = static_cast<uint8_t>(value >> 8);
                word[at.highHalf ? 1 : 3] = static_cast<uint8_t>(value);
            }
        }
    }
    return kOk;
}

// Byte offset of a grid point's cell inside a type-4 sub-table or region.
uint32_t cellAddress(const hbc2t_table_info &info, uint32_t point)
{
    // Splits the running index into coordinates, with k changing fastest.
    const uint32_t n = info.gridPoints;
    const uint32_t k = point % n;
    const uint32_t j = (point / n) % n;
    const uint32_t i = (point / (n * n)) % n;
    if (info.inputs == 4) {
        const uint32_t h = point / (n * n * n);
        return h * 32768 + i * 2048 + j * 128 + k * 8;
    }
    // Sixteen points pack without gaps, while other grids use rows spaced for 32 cells. With n =
    // 17, point 300 is (1, 0, 11), at 8192 + 88 = 8280.
    return n == 16 ? i * 2048 + j * 128 + k * 8 : i * 8192 + j * 256 + k * 8;
}

} // namespace

int32_t hbc2t_decode_heidi_csc2(std::span<uint8_t> output, hbc2t_table_info &info)
{
    return decodeHeidi(output, info, kType2);
}

int32_t hbc2t_decode_heidi2_csc2(std::span<uint8_t> output, hbc2t_table_info &info)
{
    return decodeHeidi(output, info, kType3);
}

int32_t hbc2t_decode_heidi3_csc2(std::span<uint8_t> output, hbc2t_table_info &info)
{
    // The minimum size also keeps size - 32 below from wrapping around.
    if (info.valueType != 22 || info.size < 32)
        return kFailed;
    const uint64_t blockLength = 80 + uint64_t(info.region);
    const uint64_t decodedSize = kHeadSize + info.blocks * blockLength;
    if (output.size() < decodedSize)
        return kFailed;
    std::memset(output.data(), 0, output.size());
    // Heads travel as the chunk holds them; the regions are decoded below.
    std::memcpy(output.data(), info.start + 32, std::min<uint64_t>(output.size(), info.size - 32));
    // The copy above brought the coded bytes into the regions too. They must go before cells are
    // OR-ed in; the decoder reads its codes from the chunk, not from this copy.
    for (uint32_t g = 0; g < info.blocks; ++g)
        std::memset(output.data() + kHeadSize + g * blockLength + 80, 0, info.region);

    // Created once, outside the loops, because the bit position has to survive from one region or
    // sub-table to the next.
    info.reader = CodeReader(CodeReader::Code::TenBit);
    // A sub-table is 16 x 16 x 16 cells of 8 bytes, which is 32768 bytes; extra says how many
    // follow each other in a region.
    const bool subTables = info.inputs == 3 && info.gridPoints == 16;
    const uint32_t tables = subTables ? info.extra : 1;
    uint32_t points = info.gridPoints * info.gridPoints * info.gridPoints;
    if (info.inputs == 4)
        points *= info.gridPoints;
    for (uint32_t g = 0; g < info.blocks; ++g) {
        const uint64_t regionOffset = kHeadSize + g * blockLength + 80;
        for (uint32_t s = 0; s < tables; ++s) {
            const uint64_t tableOffset = regionOffset + (subTables ? s * 32768u : 0);
            // The code words of a region start at its first byte in the chunk; the bit position
            // carries on from the region before.
            if (32 + tableOffset >= info.size || !info.reader.load(info.start + 32 + tableOffset, info.end()))
                return kFailed;
            uint8_t *cells = output.data() + tableOffset;
            for (uint32_t c = 0; c < 6; ++c) {
                info.reader.restartSequence();
                // The order is the reverse of type 2: channel 0 takes the lowest ten bits. Channel
                // 4 lands in word 1 at shift 10.
                const uint32_t shift = (c % 3) * 10;
                for (uint32_t point = 0; point < points; ++point) {
                    uint16_t value = 0;
                    if (!info.reader.next(value))
                        return kFailed;
                    uint8_t *word = cells + cellAddress(info, point) + 4 * (c / 3);
                    storeBE32(word, loadBE32(word) | (uint32_t(value & kTenBits) << shift));
                }
            }
        }
    }
    return kOk;
}

} // namespace quillon::hbc2
