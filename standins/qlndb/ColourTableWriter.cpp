/*
 * Serialises a ColourTable into big-endian csc1 or csc2 bytes and supplies helpers for building
 * one. The writer lays down a 12-byte head, then the coordinates, then the values in one of three
 * forms: difference-coded, bit-packed or plain. The width rule links both ends, since sampled
 * tables are scaled to the same width that is later stored.
 */
#include "ColourTableWriter.h"

#include "BitWriter.h"
#include "Hbc2FileWriter.h"

namespace quillon::fixture {

// The magic decides what a type number means: type 4 is 12 bits wide in csc2 but falls to the
// 8-bit default in csc1, as does the difference-coded type 7.
int ColourTableWriter::valueBits(const ColourTable &table)
{
    if (table.magic == "csc2")
        return table.dataType == 4 ? 12 : table.dataType == 5 ? 10 : 16;
    switch (table.dataType) {
    case 0: return 16;
    case 1: return 12;
    case 2: return 10;
    default: return 8;
    }
}

// n must be at least 2 because the step divides by n - 1. Adding 0.5 rounds to the nearest value:
// n = 5 gives 0, 16384, 32768, 49151, 65535.
std::vector<uint16_t> ColourTableWriter::evenAxis(int n)
{
    std::vector<uint16_t> axis;
    for (int i = 0; i < n; ++i)
        axis.push_back(static_cast<uint16_t>(double(i) / (n - 1) * 65535.0 + 0.5));
    return axis;
}

// Takes exactly four characters, so name must hold at least that many; the result is 8 bytes.
std::vector<uint8_t> ColourTableWriter::mode(const char *name)
{
    const std::string text = "csc1" + std::string(name, 4);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> ColourTableWriter::write(const ColourTable &table)
{
    std::vector<uint8_t> out(table.magic.begin(), table.magic.end());
    out.resize(4, ' ');
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < table.version.size() ? static_cast<uint8_t>(table.version[i]) : '0');
    out.insert(out.end(), {3, table.outputs, table.gridPoints(), table.dataType});
    for (const auto &axis : table.coordinates) {
        for (uint16_t g : axis)
            appendBE16(out, g);
    }
    const int bits = valueBits(table);
    const bool csc1 = table.magic == "csc1";
    if (csc1 && table.dataType == 7) {
        BitWriter stream;
        for (uint8_t c = 0; c < table.outputs; ++c) {
            std::vector<uint16_t> channel;
            for (const auto &point : table.values)
                channel.push_back(point[c]);
            DifferenceEncoder::encode(stream, DifferenceEncoder::Code::Csc1, channel);
        }
        const std::vector<uint8_t> words = stream.words();
        out.insert(out.end(), words.begin(), words.end());
    } else if (csc1 && (table.dataType == 1 || table.dataType == 2)) {
        // Packed without gaps; a group of points (two of 12 bits, four of 10 bits) fills whole
        // bytes, and the last group's points are padded to whole bytes.
        BitWriter packed;
        for (const auto &point : table.values) {
            for (uint16_t v : point)
                packed.put(v, bits);
        }
        std::vector<uint8_t> bytes = packed.words(0);
        const size_t points = table.values.size();
        size_t length = 0;
        // Both lengths assume three outputs per point. For 125 points, 12-bit data takes 63 x 9 =
        // 567 bytes and 10-bit data 31 x 15 + 4 = 469; the resize below cuts or zero-fills the
        // packed words to that.
        if (table.dataType == 1) {
            length = (points + 1) / 2 * 9;
        } else {
            const size_t tail[4] = {0, 4, 8, 12};
            length = points / 4 * 15 + tail[points % 4];
        }
        bytes.resize(length, 0);
        out.insert(out.end(), bytes.begin(), bytes.end());
    } else {
        for (const auto &point : table.values) {
            for (uint16_t v : point) {
                if (bits == 8)
                    out.push_back(static_cast<uint8_t>(v));
                else
                    appendBE16(out, v);
            }
        }
    }
    return out;
}

} // namespace quillon::fixture
