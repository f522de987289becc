/*
 * Validates a colour table's header and prepares its decoding. hbc2t_check_compress reads the
 * fields common to all chunks and hands over to one check per version generation, which locates
 * the remaining fields and computes the decoded size. set_function and read_grid_data then work
 * from the positions stored in the info, so they must run after a successful check of a compressed
 * chunk.
 */
#include "ChunkCheck.h"

#include "Hbc2Status.h"
#include "common/Bytes.h"

#include <cstring>

namespace quillon::hbc2 {

namespace {

constexpr uint32_t kVersion11 = fourCC("0011");
constexpr uint32_t kVersion12 = fourCC("0012");
constexpr uint32_t kVersion20 = fourCC("0020");
constexpr uint32_t kVersion30 = fourCC("0030");

constexpr uint32_t kType2BlockLength = 32988;
constexpr uint32_t kType3BlockLength = 65760;
constexpr uint32_t kSubTableLength = 32768;

struct DeviceRange
{
    uint8_t first;
    uint8_t last;
    uint8_t controllerType;
};

// The device identifiers of the controllers, searched in order.
constexpr DeviceRange devtype_table[] = {
    {37, 38, 2}, {48, 54, 3}, {72, 73, 2}, {80, 90, 3}, {93, 94, 3},
};

// Each block takes up to six outputs: 4 and 6 outputs need one block, 7 and 12 need two.
uint8_t blocksFor(uint8_t outputs)
{
    return static_cast<uint8_t>((outputs - 1) / 6 + 1);
}

// The counts every generation shares: three inputs (or four from "0030" on), 4 to 12 outputs,
// 16 grid points (or 32 from "0030" on).
bool countsSupported(const hbc2t_table_info &info, bool third)
{
    const bool inputs = info.inputs == 3 || (third && info.inputs == 4);
    const bool grid = info.gridPoints == 16 || (third && info.gridPoints == 32);
    return inputs && grid && info.outputs >= 4 && info.outputs <= 12;
}

int32_t checkFirst(const uint8_t *c, uint32_t length, hbc2t_table_info &info, uint32_t &size)
{
    const bool v11 = info.version == kVersion11;
    if (length <= 12)
        return kTooShort;
    if (!countsSupported(info, false) || info.valueType != (v11 ? 6 : 8))
        return kUnsupported;
    const uint8_t *end = c + length;
    // Device, extra byte and coder word are trailing fields here, addressed backwards from the
    // chunk's end, and their places differ between the two versions.
    info.device = v11 ? end[-5] : end[-2];
    info.controllerType = hbc2t_search_controller_type(info.device);
    if (info.controllerType != 2 && info.controllerType != 3)
        return kTooShort;
    info.extra = v11 ? 0 : end[-1];
    info.coderWord = loadBE32(v11 ? end - 4 : end - 6);
    info.grid = c + 12;
    // Three axes of 16 two-byte coordinates take 96 bytes, so the coded values start at byte 108.
    info.readPosition = c + 12 + 2 * 3 * 16;
    size = info.blocks * (v11 ? kType2BlockLength : kType3BlockLength) + 16;
    return kOk;
}

int32_t checkSecond(const uint8_t *c, uint32_t length, hbc2t_table_info &info, uint32_t &size)
{
    if (length <= 32)
        return kTooShort;
    if (!countsSupported(info, false) || info.valueType < 21 || info.valueType > 25)
        return kUnsupported;
    info.device = loadBE16(c + 16);
    // The chunk names its controller type itself, so the device table is not consulted.
    info.controllerType = c[18];
    if (info.controllerType != 2 && info.controllerType != 3)
        return kUnsupported;
    info.extra = c[19];
    info.coderWord = loadBE32(c + 20);
    info.grid = c + 32;
    info.readPosition = c + 32 + 2 * 3 * 16;
    size = info.blocks * (info.controllerType == 3 ? kType3BlockLength : kType2BlockLength) + 16;
    return kOk;
}

int32_t checkThird(const uint8_t *c, uint32_t length, hbc2t_table_info &info, uint32_t &size)
{
    if (length <= 32)
        return kTooShort;
    if (!countsSupported(info, true) || info.valueType != 22)
        return kUnsupported;
    info.device = loadBE16(c + 16);
    info.controllerType = c[18];
    if (info.controllerType < 2)
        return kUnsupported;
    info.extra = c[19];
    info.coderWord = info.version;
    // An extra byte of 4 gives a region of 131072 bytes; with 7 outputs, hence two blocks, the
    // size becomes 16 + 2 x (80 + 131072) = 262320.
    if (info.inputs == 3 && info.gridPoints == 16)
        info.region = info.extra * kSubTableLength;
    else if (info.inputs == 3)
        info.region = 262144;
    else if (info.gridPoints == 16)
        info.region = 524288;
    else
        return kUnsupported; // four inputs with 32 points: no layout, so no size either
    info.readPosition = c + 32;
    size = 16 + info.blocks * (80 + info.region);
    // The chunk carries the controller's layout from byte 32 on, heads and regions alike.
    if (length < 32 + uint64_t(size))
        return kTooShort;
    return kOk;
}

} // namespace

uint8_t hbc2t_search_controller_type(uint16_t device)
{
    // Only the low byte counts: device 304 (0x130) is looked up as 48 and gives type 3.
    const auto low = static_cast<uint8_t>(device);
    for (const DeviceRange &range : devtype_table) {
        if (low >= range.first && low <= range.last)
            return range.controllerType;
    }
    return 0;
}

int32_t hbc2t_check_compress(std::span<const uint8_t> file, uint32_t offset, uint32_t &size,
                             hbc2t_table_info &info)
{
    // The sum is formed in 64 bits so that a large offset plus size cannot wrap past the check.
    if (uint64_t(offset) + size > file.size())
        return kTooShort;
    info = hbc2t_table_info{};
    const uint8_t *c = file.data() + offset;
    info.start = c;
    info.size = size;
    if (size < 4 || std::memcmp(c, "csc2", 4) != 0)
        return kOk;
    info.compressed = true;
    if (size < 12)
        return kTooShort;
    info.version = loadBE32(c + 4);
    info.inputs = c[8];
    info.outputs = c[9];
    info.gridPoints = c[10];
    info.valueType = c[11];
    info.blocks = blocksFor(info.outputs);
    // The chunk length is copied because size is also the output: the checks overwrite it with the
    // decoded size while still needing the length. info.size keeps the chunk's length.
    const uint32_t length = size;
    if (info.version == kVersion11 || info.version == kVersion12)
        return checkFirst(c, length, info, size);
    // Versions compare as numbers, so one between the named ones, such as "0025", is accepted
    // here.
    if (info.version >= kVersion20 && info.version < kVersion30)
        return checkSecond(c, length, info, size);
    if (info.version >= kVersion30)
        return checkThird(c, length, info, size);
    return kUnsupported;
}

int32_t set_function(hbc2t_table_info &info)
{
    switch (info.valueType) {
    case 6:
    case 22:
        info.reader = CodeReader(CodeReader::Code::TenBit);
        break;
    case 8:
    case 23:
        info.reader = CodeReader(CodeReader::Code::TwelveBit);
        break;
    default:
        // Type 4 (plain values) passes no generation's check, and 21, 24 and 25 have no reader.
        return kUnsupported;
    }
    // The bit position lives in the reader, and the fresh reader assigned above starts at bit 0.
    if (!info.reader.load(info.readPosition, info.end()))
        return kTooShort;
    // The reader already holds these eight bytes as its two words, so the position moves past
    // them.
    info.readPosition += 8;
    return kOk;
}

int32_t read_grid_data(const hbc2t_table_info &info, uint32_t *grid, uint32_t scale)
{
    const uint64_t bytes = 2 * uint64_t(info.gridPoints);
    if (!info.grid || info.grid < info.start || uint64_t(info.end() - info.grid) <= bytes)
        return kTooShort;
    // The last coordinate is the divisor for the whole axis, so it is read first and 0 is refused.
    const uint16_t last = loadBE16(info.grid + bytes - 2);
    if (last == 0)
        return kTooShort;
    for (unsigned i = 0; i < info.gridPoints; ++i) {
        // Adding 0.5 before the truncating cast rounds to nearest. With a last coordinate of 1000
        // and scale 255, 500 becomes 127.5 + 0.5 = 128, and the last point becomes exactly 255.
        // The caller's grid needs room for gridPoints values.
        const double scaled = double(loadBE16(info.grid + 2 * i)) / last * scale + 0.5;
        grid[i] = static_cast<uint32_t>(scaled);
    }
    return kOk;
}

} // namespace quillon::hbc2
