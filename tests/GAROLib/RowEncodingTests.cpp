/*
 * Checks the run-length and delta-row encoders against hand-written byte sequences and against
 * slow models that build the same output byte by byte. The wrappers give the library encoder a
 * buffer of its declared bound and cut it to the length it reports. The last test runs generated
 * rows through encoder, model and decoder: the model pins the exact bytes, and the round trip
 * shows that they still mean the row.
 */
#include "DeltaRow.h"
#include "GaroRowDecoding.h"
#include "PackBits.h"

#include <gtest/gtest.h>

#include <random>

using Bytes = std::vector<uint8_t>;

namespace {

Bytes repeat(size_t count, uint8_t byte)
{
    return Bytes(count, byte);
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Encodes into a buffer of exactly the bound, so that the sanitizer build
// catches any byte written past it.
Bytes packBits(const Bytes &row)
{
    Bytes out(garo::packBitsBound(row.size()));
    // The encoder returns how many bytes it wrote. A count above the bound would make the vector
    // grow instead of shrink, which the size checks in the round-trip test would report.
    out.resize(garo::packBitsEncode(row.data(), row.size(), out.data()));
    return out;
}

// The encoder gets only the row's size, so the seed must be at least as long as the row.
Bytes deltaRow(const Bytes &row, const Bytes &seed)
{
    Bytes out(garo::deltaRowBound(row.size()));
    out.resize(garo::deltaRowEncode(row.data(), seed.data(), row.size(), out.data()));
    return out;
}

// The delta-row encoder byte by byte: each command replaces the next run of
// up to 8 changed bytes, its offset counting the unchanged bytes since the
// previous command (31 and more: further bytes until one below 255). The
// model that the fast encoder must match exactly.
Bytes referenceDeltaRow(const Bytes &row, const Bytes &seed)
{
    Bytes out;
    // One past the last changed byte sent. Offsets count from here: for {1, 0, 0, 2} over zeros
    // the change at index 3 meets written = 1 and gets offset 2.
    size_t written = 0;
    for (size_t index = 0; index < row.size();) {
        if (row[index] == seed[index]) {
            ++index;
            continue;
        }
        size_t count = 0;
        while (count < 8 && index + count < row.size() && row[index + count] != seed[index + count])
            ++count;
        const size_t offset = index - written;
        // The upper three bits hold the count less one, the lower five the offset up to 31. Eight
        // bytes at offset 0 give 7 * 32 = 0xE0, two give 0x20.
        out.push_back(uint8_t((count - 1) * 32 + std::min<size_t>(offset, 31)));
        if (offset >= 31) {
            // A 31 in the command announces more bytes, so one below 255 must close the offset,
            // even a zero. Offset 286 leaves 255: 0xFF goes out, rest becomes 0, and 0x00 ends the
            // loop.
            for (size_t rest = offset - 31;; rest -= 255) {
                out.push_back(uint8_t(std::min<size_t>(rest, 255)));
                if (rest < 255)
                    break;
            }
        }
        out.insert(out.end(), row.begin() + ptrdiff_t(index), row.begin() + ptrdiff_t(index + count));
        index += count;
        written = index;
    }
    return out;
}

// The run-length encoder as the printer documentation walks it, byte by byte:
// the model that the fast encoder must match exactly.
Bytes referencePackBits(const Bytes &input)
{
    Bytes out;
    // First input byte not written yet; both the pending literal and the count up to 128 start
    // here.
    size_t segmentStart = 0;
    size_t runStart = 0;
    bool havePrevious = false;
    const auto literal = [&](size_t from, size_t to) {
        if (to > from) {
            // Segments end at 128 bytes, so this count less one stays within 0x00 to 0x7F, apart
            // from the values used for repeats.
            out.push_back(uint8_t(to - from - 1));
            out.insert(out.end(), input.begin() + from, input.begin() + to);
        }
    };
    const auto writeSegment = [&](size_t end) {
        if (end - runStart >= 3) {
            literal(segmentStart, runStart);
            // A repeat of n bytes is stored as 1 - n in one byte: 3 gives 0xFE, 128 gives 0x81.
            out.push_back(uint8_t(1 - int(end - runStart)));
            out.push_back(input[runStart]);
        } else {
            literal(segmentStart, end);
        }
    };
    for (size_t index = 0; index < input.size(); ++index) {
        if (!havePrevious) {
            runStart = index;
        } else if (input[index] != input[index - 1]) {
            // The run that ended just before index goes out as a repeat if it has three bytes or
            // more. A shorter one stays in the pending literal.
            if (index - runStart >= 3) {
                literal(segmentStart, runStart);
                out.push_back(uint8_t(1 - int(index - runStart)));
                out.push_back(input[runStart]);
                segmentStart = index;
            }
            runStart = index;
        }
        havePrevious = true;
        // A segment closes at 128 bytes even inside a run. Clearing havePrevious makes the next
        // byte open a new run although it may equal the last one, so no run reaches back into
        // bytes already written.
        if (index + 1 - segmentStart == 128) {
            writeSegment(index + 1);
            segmentStart = index + 1;
            havePrevious = false;
        }
    }
    // Empty input, or input that ended with a full segment, leaves nothing to write.
    if (input.size() > segmentStart)
        writeSegment(input.size());
    return out;
}

} // namespace

TEST(PackBits, EncodesTheDocumentedExamples)
{
    Bytes distinct(128);
    for (size_t index = 0; index < distinct.size(); ++index)
        distinct[index] = uint8_t(index);
    // Long runs split at 128: the 300 zeros are 128 + 128 + 44, and 1 - 44 = -43 is 0xD5.
    const struct
    {
        const char *name;
        Bytes row;
        Bytes encoded;
    } cases[] = {
        {"two equal bytes stay literal", {0x01, 0x01, 0x02}, {0x02, 0x01, 0x01, 0x02}},
        {"three equal bytes repeat", {0x05, 0x05, 0x05, 0x07}, {0xFE, 0x05, 0x00, 0x07}},
        {"130 equal bytes: a full segment and a literal pair", repeat(130, 0x09), {0x81, 0x09, 0x01, 0x09, 0x09}},
        {"300 zeros", repeat(300, 0x00), {0x81, 0x00, 0x81, 0x00, 0xD5, 0x00}},
        {"empty row", {}, {}},
        {"one byte", {0x42}, {0x00, 0x42}},
        {"run at the end", {0x01, 0x02, 0x07, 0x07, 0x07}, {0x01, 0x01, 0x02, 0xFE, 0x07}},
        {"129 equal bytes: the last one alone", repeat(129, 0x03), {0x81, 0x03, 0x00, 0x03}},
        {"128 distinct bytes are one literal", distinct, concat({{0x7F}, distinct})},
        {"129 distinct bytes: a full literal and one more", concat({distinct, {0x00}}),
         concat({{0x7F}, distinct, {0x00, 0x00}})},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(packBits(testCase.row), testCase.encoded);
    }
}

TEST(DeltaRow, EncodesTheDocumentedExamples)
{
    const Bytes zeros40 = repeat(40, 0x00);
    // The seed stands before the row here, while deltaRow takes the row first.
    const struct
    {
        const char *name;
        Bytes seed;
        Bytes row;
        Bytes encoded;
    } cases[] = {
        {"one changed byte after two", {0x01, 0x02, 0x09, 0x04}, {0x01, 0x02, 0x03, 0x04}, {0x02, 0x03}},
        {"offset 40 takes one more byte", repeat(41, 0x00), concat({zeros40, {0x07}}), {0x1F, 0x09, 0x07}},
        {"ten changed bytes are two commands", repeat(10, 0x00), repeat(10, 0x05),
         concat({{0xE0}, repeat(8, 0x05), {0x20, 0x05, 0x05}})},
        {"offset 30 fits the command", repeat(31, 0x00), concat({repeat(30, 0x00), {0x01}}), {0x1E, 0x01}},
        {"offset 31 ends with a zero byte", repeat(32, 0x00), concat({repeat(31, 0x00), {0x01}}), {0x1F, 0x00, 0x01}},
        {"offset 286 needs 255 and 0", repeat(287, 0x00), concat({repeat(286, 0x00), {0x01}}),
         {0x1F, 0xFF, 0x00, 0x01}},
        {"unchanged row is empty", {0x01, 0x02}, {0x01, 0x02}, {}},
        {"unchanged tail is not sent", {0x00, 0x00, 0x00}, {0x09, 0x00, 0x00}, {0x00, 0x09}},
        {"second stretch counts from the first one's end", repeat(6, 0x00), {0x01, 0x00, 0x00, 0x02, 0x00, 0x00},
         {0x00, 0x01, 0x02, 0x02}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(deltaRow(testCase.row, testCase.seed), testCase.encoded);
    }
}

// Random and structured rows: every encoding equals its byte-by-byte model,
// stays within its bound and decodes back to the row exactly.
TEST(RowEncoding, RowsDecodeBackExactlyAndStayWithinTheBound)
{
    std::mt19937 random(20240229);
    const auto randomBytes = [&](size_t count) {
        Bytes bytes(count);
        for (uint8_t &byte : bytes)
            byte = uint8_t(random());
        return bytes;
    };
    // Runs whose lengths sit on the encoder's limits, separated by single bytes.
    const auto runs = [&](std::initializer_list<size_t> lengths) {
        // Each run is followed by one byte of the next value, and the next run uses the value
        // after that. Neighbours therefore differ, and each run keeps exactly the length asked
        // for.
        Bytes bytes;
        uint8_t value = 0x10;
        for (const size_t length : lengths) {
            bytes.insert(bytes.end(), length, value);
            bytes.push_back(uint8_t(value + 1));
            value = uint8_t(value + 2);
        }
        return bytes;
    };

    std::vector<std::pair<std::string, Bytes>> rows = {
        {"runs 2 3 127 128 129", runs({2, 3, 127, 128, 129, 2, 3})},
        {"runs around segment ends", runs({125, 3, 126, 2, 1, 130, 255, 256, 257})},
        {"all equal", repeat(1000, 0xFF)},
        {"pairs", concat({repeat(2, 1), repeat(2, 2), repeat(2, 3), repeat(2, 4), repeat(2, 5)})},
        {"single byte", {0x00}},
    };
    for (int index = 0; index < 200; ++index)
        rows.emplace_back("random " + std::to_string(index), randomBytes(random() % 1500));
    for (int index = 0; index < 200; ++index) {
        // Few distinct values: runs of every short length meet segment ends anywhere.
        Bytes row(random() % 1500);
        for (uint8_t &byte : row)
            byte = uint8_t(random() % 3);
        rows.emplace_back("few values " + std::to_string(index), row);
    }
    for (int index = 0; index < 100; ++index) {
        // Photographic-like: slow ramps with small noise and occasional flats.
        Bytes row(random() % 3000 + 1);
        int value = int(random() % 256);
        for (size_t at = 0; at < row.size(); ++at) {
            if (random() % 50 == 0)
                value = int(random() % 256);
            value = std::clamp(value + int(random() % 5) - 2, 0, 255);
            row[at] = uint8_t(value);
        }
        rows.emplace_back("ramp " + std::to_string(index), row);
    }

    for (const auto &[name, row] : rows) {
        SCOPED_TRACE(name);
        const Bytes runLength = packBits(row);
        EXPECT_EQ(runLength, referencePackBits(row));
        EXPECT_LE(runLength.size(), garo::packBitsBound(row.size()));
        Bytes decoded;
        std::string error;
        ASSERT_TRUE(garotest::packBitsDecode(runLength, decoded, error)) << error;
        EXPECT_EQ(decoded, row);

        // Seeds: all changed, all equal, and changes at offsets around the
        // command's limits.
        Bytes allChanged = row;
        // The complement differs at every position, so the delta has no gaps and is cut only by
        // the limit of eight bytes.
        for (uint8_t &byte : allChanged)
            byte = uint8_t(~byte);
        Bytes sparse = row;
        // What counts are the gaps after each change: 30, 62 - 31 = 31, 349 - 63 = 286, 600 - 350
        // = 250 and 1141 - 601 = 540. The last leaves 540 - 31 = 509, sent as 255 and 254.
        for (const size_t offset : {size_t(30), size_t(31 + 30 + 1), size_t(286 + 62 + 1), size_t(600), size_t(1141)}) {
            if (offset < sparse.size())
                sparse[offset] = uint8_t(sparse[offset] + 1);
        }
        Bytes randomSeed = row;
        for (uint8_t &byte : randomSeed) {
            if (random() % 3 == 0)
                byte = uint8_t(random());
        }
        for (const Bytes &seed : {allChanged, row, sparse, randomSeed}) {
            const Bytes delta = deltaRow(row, seed);
            EXPECT_EQ(delta, referenceDeltaRow(row, seed));
            EXPECT_LE(delta.size(), garo::deltaRowBound(row.size()));
            // The delta holds only changed bytes, so the decoder has to start from a copy of the
            // seed and patch it.
            Bytes rebuilt = seed;
            ASSERT_TRUE(garotest::deltaRowDecode(delta, rebuilt, error)) << error;
            EXPECT_EQ(rebuilt, row);
        }
    }
}
