// The two packing codes of the vazo3 files, checked against hand-assembled bytes so that a
// misreading shared by the library and the test writers cannot pass, then against each other.
#include "vazo3/LzDecoder.h"
#include "vazo3/RunLengthCodec.h"

#include "LzEncoder.h"
#include "StandardModelFolder.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillon::vazo3;
using Bytes = std::vector<uint8_t>;

namespace {

// Parentheses choose the constructor taking a count and a value; braces would be read as a list of
// two bytes.
Bytes repeat(uint8_t value, size_t count)
{
    return Bytes(count, value);
}

// The output is filled with 0xEE beforehand, so a byte the decoder leaves unwritten shows up in
// the comparison. The end-mark case relies on this: its tail must really be set to zero.
Bytes lzDecode(const Bytes &stream, size_t length, bool *ok = nullptr)
{
    Bytes out(length, 0xEE);
    const bool decoded = LzDecoder::decode(stream, out);
    if (ok)
        *ok = decoded;
    return out;
}

} // namespace

TEST(RunLengthCodec, PacksRunsAsTheFormatSays)
{
    // A run is 0xFF, count, value, with a count of at most 255: 600 splits into 255 + 255 + 90.
    // Two equal bytes stay plain, as packing pays from three on. A data byte 0xFF needs the run
    // form even when single, because plain it would read as a run mark.
    const struct {
        const char *name;
        Bytes input;
        Bytes packed;
    } cases[] = {
        {"600 equal bytes", repeat('v', 600), {0xFF, 255, 'v', 0xFF, 255, 'v', 0xFF, 90, 'v'}},
        {"single 0xFF", {0xFF}, {0xFF, 1, 0xFF}},
        {"two 0xFF", {0xFF, 0xFF}, {0xFF, 2, 0xFF}},
        {"two equal bytes", {0x41, 0x41}, {0x41, 0x41}},
        {"three equal bytes", {0x41, 0x41, 0x41}, {0xFF, 3, 0x41}},
        {"mixed", {1, 2, 2, 3, 3, 3, 0}, {1, 2, 2, 0xFF, 3, 3, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes packed;
        RunLengthCodec::encode(c.input, packed);
        EXPECT_EQ(packed, c.packed);

        packed.push_back(0); // the terminating zero of a packed record
        Bytes out(c.input.size());
        size_t written = 0;
        ASSERT_TRUE(RunLengthCodec::decode(packed, out, written));
        // The "mixed" input ends in a zero of its own before the terminating one, so a count of 7
        // shows that the data zero is kept.
        EXPECT_EQ(written, c.input.size());
        EXPECT_EQ(out, c.input);
    }
}

TEST(RunLengthCodec, RefusesCutSequencesAndOverflow)
{
    const struct {
        const char *name;
        Bytes packed;
        size_t capacity;
    } cases[] = {
        {"run mark without count and value", {0x41, 0xFF, 0}, 8},
        {"run longer than the output", {0xFF, 9, 0x41, 0}, 8},
        {"plain bytes beyond the output", {1, 2, 3, 0}, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes out(c.capacity);
        size_t written = 0;
        EXPECT_FALSE(RunLengthCodec::decode(c.packed, out, written));
        // Even on failure the reported count must stay within the buffer.
        EXPECT_LE(written, c.capacity);
    }
}

TEST(LzDecoder, ReadsHandAssembledStreams)
{
    // Bit words are stored low byte first and read from the lowest bit up: 0xF5 0x00 starts 1 0 1
    // 0 1 1 1 1. The long match yields 20 bytes after one literal, hence 21.
    const struct {
        const char *name;
        Bytes stream;
        Bytes expected;
    } cases[] = {
        // The first bit word starts with a 1 bit: a literal read right after the word.
        {"literal after the first word", {0x01, 0x00, 'A'}, {'A'}},
        // Bits 1 1 0 0 0: two literals, then a 2-byte match at distance 2.
        {"near 2-byte match", {0x03, 0x00, 'A', 'B', 0x02}, {'A', 'B', 'A', 'B'}},
        // Bits 1 | 0 1 | c=0 f=3 g=3: length 9 + 11 from the extra byte, distance 1.
        {"long overlapping match", {0xF5, 0x00, 'A', 0x01, 0x0B}, repeat('A', 21)},
        // Bits 1 | 0 0 0 and distance byte 0: the end mark; the rest of the output is zero.
        {"end mark", {0x01, 0x00, 'A', 0x00}, {'A', 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        EXPECT_EQ(lzDecode(c.stream, c.expected.size(), &ok), c.expected);
        EXPECT_TRUE(ok);
    }
}

TEST(LzDecoder, RefusesHostileStreams)
{
    const struct {
        const char *name;
        Bytes stream;
        size_t length;
    } cases[] = {
        {"near match of distance 0", {0x05, 0x00, 'A', 0x00}, 8},
        {"match before the first byte", {0x00, 0x00, 0x01}, 2},
        {"far match beyond the output", {0x09, 0x00, 'A', 0x10}, 8}, // 1 | 0 0 1 | h=0: 256 + 16
        {"literal missing", {0x01, 0x00}, 1},
        {"bit word cut short", {0x01}, 1},
        {"extra length byte missing", {0xF5, 0x00, 'A', 0x01}, 30},
        {"empty stream", {}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as true, so the check passes only if the decoder reports the failure.
        bool ok = true;
        lzDecode(c.stream, c.length, &ok);
        EXPECT_FALSE(ok);
    }
}

TEST(LzDecoder, UnpacksWhatTheTestEncoderPacks)
{
    // The fixed seed gives the same noise on each run.
    std::mt19937 random(7);
    Bytes noise(6000);
    for (auto &b : noise)
        b = static_cast<uint8_t>(random());
    Bytes farRepeat = noise;
    farRepeat.insert(farRepeat.end(), noise.begin(), noise.begin() + 300); // distance 6000
    Bytes midRepeat(noise.begin(), noise.begin() + 3000);
    // Bytes 10 to 13 are repeated at position 3000, a distance of 2990.
    midRepeat.insert(midRepeat.end(), noise.begin() + 10, noise.begin() + 14); // 4 bytes far back

    const struct {
        const char *name;
        Bytes data;
    } cases[] = {
        {"one byte", {'A'}},
        {"long run", repeat(0, 10000)},
        {"table bytes", quillon::fixture::tableBytes(1, 5000)},
        {"noise", noise},
        {"repeat 6000 back", farRepeat},
        {"short repeat far back", midRepeat},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = quillon::fixture::LzEncoder::encode(c.data);
        bool ok = false;
        EXPECT_EQ(lzDecode(stream, c.data.size(), &ok), c.data);
        EXPECT_TRUE(ok);
    }
    // Ties the encoder to a hand-assembled stream, since a round trip alone would also pass if
    // both sides shared a mistake.
    EXPECT_EQ(quillon::fixture::LzEncoder::encode(Bytes{'A'}), (Bytes{0x01, 0x00, 'A'}));
}
