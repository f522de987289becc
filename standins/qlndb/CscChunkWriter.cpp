/*
 * Builds csc2 chunks in three layouts chosen by the version string. The two older layouts put all
 * sequences into one code stream after the grid coordinates, while versions from 0030 on give each
 * block or sub-table its own stream inside a fixed-size region. The small append helpers run in
 * file order and rely on the length reached so far, so their sequence fixes the offsets. Block
 * count and region size are derived from the chunk's counts both when heads are prepared and when
 * the chunk is written.
 */
#include "CscChunkWriter.h"

#include "BitWriter.h"
#include "Hbc2FileWriter.h"

#include <stdexcept>

namespace quillon::fixture {

namespace {

DifferenceEncoder::Code codeOf(uint8_t valueType)
{
    return valueType == 8 || valueType == 23 ? DifferenceEncoder::Code::TwelveBit : DifferenceEncoder::Code::TenBit;
}

std::vector<uint8_t> stream(const CscChunk &chunk)
{
    BitWriter bits;
    for (const auto &sequence : chunk.sequences)
        DifferenceEncoder::encode(bits, codeOf(chunk.valueType), sequence);
    return bits.words();
}

// Assigns out rather than appending to it, so this must come first. It leaves 12 bytes, and a
// short version is filled up with '0'.
void appendCounts(std::vector<uint8_t> &out, const CscChunk &chunk)
{
    out = {'c', 's', 'c', '2'};
    for (size_t i = 0; i < 4; ++i)
        out.push_back(i < chunk.version.size() ? static_cast<uint8_t>(chunk.version[i]) : '0');
    out.insert(out.end(), {chunk.inputs, chunk.outputs, chunk.gridPoints, chunk.valueType});
}

void appendGrid(std::vector<uint8_t> &out, const CscChunk &chunk)
{
    for (int axis = 0; axis < 3; ++axis) {
        for (uint16_t g : chunk.grid)
            appendBE16(out, g);
    }
}

// Pads the 12 bytes of counts to 16 first, which puts the device at 16 and ends the identity at
// 20.
void appendIdentity(std::vector<uint8_t> &out, const CscChunk &chunk)
{
    out.resize(16, 0);
    appendBE16(out, chunk.device);
    out.push_back(chunk.controllerType);
    out.push_back(chunk.extra);
}

// Takes the sequences strictly in order, six per sub-table even when outputs is lower: 4 outputs
// still need 6. Too few sequences make at() throw std::out_of_range.
std::vector<uint8_t> writeThird(const CscChunk &chunk)
{
    std::vector<uint8_t> out;
    appendCounts(out, chunk);
    appendIdentity(out, chunk);
    out.resize(32, 0);
    std::vector<uint8_t> head = chunk.head;
    head.resize(16, 0);
    out.insert(out.end(), head.begin(), head.end());

    const uint32_t region = CscChunkWriter::region(chunk);
    const bool subTables = chunk.inputs == 3 && chunk.gridPoints == 16;
    const size_t tables = subTables ? chunk.extra : 1;
    const uint32_t tableLength = subTables ? 32768 : region;
    const size_t blocks = (chunk.outputs - 1) / 6 + 1;
    size_t sequence = 0;
    int bitPosition = 0;
    for (size_t g = 0; g < blocks; ++g) {
        std::vector<uint8_t> blockHead = g < chunk.blockHeads.size() ? chunk.blockHeads[g] : std::vector<uint8_t>();
        blockHead.resize(80, 0);
        out.insert(out.end(), blockHead.begin(), blockHead.end());
        const size_t regionStart = out.size();
        out.resize(regionStart + region, 0);
        for (size_t s = 0; s < tables; ++s) {
            BitWriter bits;
            // If the previous stream ended after 70 bits, bitPosition is 70 mod 32 = 6, so this
            // one starts with six zero bits. They count towards its own bitCount, which keeps the
            // position right for the next stream.
            bits.put(0, bitPosition); // the reader goes on at the bit where it stopped
            for (int c = 0; c < 6; ++c)
                DifferenceEncoder::encode(bits, DifferenceEncoder::Code::TenBit, chunk.sequences.at(sequence++));
            bitPosition = static_cast<int>(bits.bitCount() % 32);
            const std::vector<uint8_t> words = bits.words(0);
            // A longer stream would run into the next sub-table or past the region. Shorter ones
            // leave the rest of the region zero.
            if (words.size() > tableLength)
                throw std::invalid_argument("a region's code stream does not fit its region");
            std::copy(words.begin(), words.end(), out.begin() + static_cast<std::ptrdiff_t>(regionStart + s * tableLength));
        }
    }
    return out;
}

} // namespace

std::array<uint16_t, 16> CscChunkWriter::evenGrid()
{
    std::array<uint16_t, 16> grid{};
    for (int i = 0; i < 16; ++i)
        grid[i] = static_cast<uint16_t>(4369 * i);
    return grid;
}

// Each size is grid points x 8 bytes: 16^4 x 8 = 524288, 32^3 x 8 = 262144, and 16^3 x 8 = 32768
// for each sub-table.
uint32_t CscChunkWriter::region(const CscChunk &chunk)
{
    if (chunk.inputs == 4)
        return 524288;
    return chunk.gridPoints == 32 ? 262144 : chunk.extra * 32768u;
}

// Set outputs, inputs, gridPoints and extra before calling this, since the block count and region
// length are taken from them here. Existing heads are replaced.
void CscChunkWriter::setType4Heads(CscChunk &chunk)
{
    const size_t blocks = (chunk.outputs - 1) / 6 + 1;
    chunk.head.assign(16, 0);
    chunk.head[0] = 1;
    chunk.head[11] = static_cast<uint8_t>(blocks);
    chunk.blockHeads.clear();
    for (size_t g = 0; g < blocks; ++g) {
        std::vector<uint8_t> head(80, 0);
        putBE32(head, 0, 18);
        putBE32(head, 4, 80 + region(chunk));
        putBE32(head, 8, 1);
        putBE32(head, 12, static_cast<uint32_t>(0xA0 + g));
        for (int i = 32; i < 44; ++i)
            head[i] = static_cast<uint8_t>(i + g);
        chunk.blockHeads.push_back(head);
    }
}

std::vector<uint8_t> CscChunkWriter::write(const CscChunk &chunk)
{
    // Versions compare as text, character by character, so "002z" still sorts below "0030" and
    // takes the path further down.
    if (chunk.version >= "0030")
        return writeThird(chunk);
    std::vector<uint8_t> out;
    appendCounts(out, chunk);
    if (chunk.version == "0011" || chunk.version == "0012") {
        appendGrid(out, chunk);
        const std::vector<uint8_t> codes = stream(chunk);
        out.insert(out.end(), codes.begin(), codes.end());
        if (chunk.version == "0011") {
            out.push_back(static_cast<uint8_t>(chunk.device));
            appendBE32(out, chunk.coderWord);
        } else {
            appendBE32(out, chunk.coderWord);
            out.push_back(static_cast<uint8_t>(chunk.device));
            out.push_back(chunk.extra);
        }
        return out;
    }
    appendIdentity(out, chunk);
    appendBE32(out, chunk.coderWord);
    // The coder word ends at 24; padding to 32 and adding 96 bytes of coordinates puts the code
    // stream at 128.
    out.resize(32, 0);
    appendGrid(out, chunk);
    const std::vector<uint8_t> codes = stream(chunk);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

} // namespace quillon::fixture
