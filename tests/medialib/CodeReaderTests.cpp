// The difference codes, read from bit streams assembled by hand from the format's class table,
// so that a misreading shared by the library and the test writers cannot pass.
#include "hbc2/CodeReader.h"

#include "BitWriter.h"

#include <gtest/gtest.h>

using quillon::hbc2::CodeReader;
using Bytes = std::vector<uint8_t>;

namespace {

// A stream of big-endian words followed by two zero words, so the reader may look ahead.
Bytes stream(std::initializer_list<uint32_t> words)
{
    Bytes out;
    for (uint32_t w : words) {
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<uint8_t>(w >> shift));
    }
    out.resize(out.size() + 8, 0);
    return out;
}

std::vector<uint16_t> read(CodeReader::Code code, const Bytes &bytes, size_t count)
{
    CodeReader reader(code);
    EXPECT_TRUE(reader.load(bytes.data(), bytes.data() + bytes.size()));
    std::vector<uint16_t> values;
    for (size_t i = 0; i < count; ++i) {
        uint16_t v = 0;
        EXPECT_TRUE(reader.next(v));
        values.push_back(v);
    }
    return values;
}

} // namespace

TEST(DifferenceCodes, HandAssembledSequences)
{
    const struct {
        const char *name;
        CodeReader::Code code;
        Bytes bits;
        std::vector<uint16_t> values;
    } cases[] = {
        // 1111101000 (1000), 01 (class 1: D = 0), 1 0000000 (class 0, v = 0: D = -32)
        {"10-bit: 1000, 1000, 1032", CodeReader::Code::TenBit, stream({0xFA180000}), {1000, 1000, 1032}},
        // 001111101000 (1000), 1 (class 0: D = 0), 01 00000000 (class 1, v = 0: D = -128)
        {"12-bit: 1000, 1000, 872", CodeReader::Code::TwelveBit, stream({0x3E8A0000}), {1000, 1000, 872}},
        // 1111101000, 001 00000000 (class 2, v = 0 < 160: D = -192), 001 10100000 (v = 160:
        // D = 96), 000 00000000000 (class 3, v = 0: D = -1024)
        {"10-bit classes 2 and 3", CodeReader::Code::TenBit, stream({0xFA0801A0, 0x00000000}),
         {1000, 1192, 1096, 2120}},
        // 01100100 (100), 1 00000 (D = -16), 000 (D = 0), 01 000000 (v = 0 < 48: D = -64),
        // 01 111111 (v = 63: D = 31), 001 000000000 (class 2, v = 0: D = -256)
        {"csc1: classes 0 to 3", CodeReader::Code::Csc1, stream({0x6480203F, 0x90000000}),
         {100, 116, 116, 180, 149, 149}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.code, c.bits, c.values.size()), c.values);
    }
}

TEST(DifferenceCodes, ReadBackWhatTheFixtureEncoderWrites)
{
    using quillon::fixture::BitWriter;
    using quillon::fixture::DifferenceEncoder;
    const struct {
        CodeReader::Code code;
        DifferenceEncoder::Code encoder;
        uint16_t mask;
    } codes[] = {{CodeReader::Code::TenBit, DifferenceEncoder::Code::TenBit, 0x3FF},
                 {CodeReader::Code::TwelveBit, DifferenceEncoder::Code::TwelveBit, 0xFFF},
                 {CodeReader::Code::Csc1, DifferenceEncoder::Code::Csc1, 0xFF}};
    for (const auto &c : codes) {
        SCOPED_TRACE(static_cast<int>(c.code));
        std::vector<uint16_t> values;
        uint32_t x = 12345;
        for (int i = 0; i < 3000; ++i) {
            x = x * 1103515245u + 12345u;
            // Small, medium and large steps, so that every class occurs.
            const int step = i % 7 == 0 ? int(x >> 16) : i % 3 == 0 ? int(x >> 24) % 200 : int(x >> 28) % 16;
            values.push_back(static_cast<uint16_t>((values.empty() ? 0 : values.back() + step) & c.mask));
        }
        BitWriter bits;
        DifferenceEncoder::encode(bits, c.encoder, values);
        EXPECT_EQ(read(c.code, bits.words(), values.size()), values);
    }
}

TEST(DifferenceCodes, StreamsThatEndTooSoon)
{
    // Set-up needs two words and more after them.
    const Bytes eight = {0xFA, 0x18, 0, 0, 0, 0, 0, 0};
    CodeReader reader(CodeReader::Code::TenBit);
    EXPECT_FALSE(reader.load(eight.data(), eight.data() + eight.size()));

    // Nine bytes load, but a value that needs the bits after the second word fails instead of
    // reading that word again.
    Bytes nine(9, 0xFF);
    ASSERT_TRUE(reader.load(nine.data(), nine.data() + nine.size()));
    uint16_t v = 0;
    int values = 0;
    while (reader.next(v) && values < 100)
        ++values;
    // All ones: 10 bits, then class 0 values of 8 bits each; 64 stream bits hold seven values.
    EXPECT_EQ(values, 7);
}
