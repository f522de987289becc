/*
 * Checks CPCA_ConvertToUnicode, which turns text in a given code page into big-endian UTF-16,
 * first through a size query and then through a fill. Expected bytes are spelled out in tables,
 * and buffers start as 0xEE so that a stray write shows. Good conversions go through a helper that
 * makes both calls; tests of refusals and empty texts call the function directly, since they need
 * lengths and pointers the helper never passes.
 */
#include "CPCAJobData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace {

struct Converted
{
    uint16_t status;
    int32_t length;
    Bytes bytes;
};

// A query, then the conversion into a buffer of the size it asked for (plus
// two guard bytes that must stay untouched: no terminator is written).
Converted convert(uint32_t codePage, const std::string &text)
{
    int32_t length = 0;
    const uint16_t query = CPCA_ConvertToUnicode(codePage, text.c_str(), nullptr, &length);
    // An empty UTF-8 text answers the query with CPCA_OK, so both statuses go on to the fill.
    // Other statuses are returned as they are, with no bytes.
    if (query != CPCA_ERR_BUFFER_TOO_SMALL && query != CPCA_OK)
        return {query, length, {}};
    // The guard bytes also keep data() non-null for length 0, so the second call is a fill and not
    // another query.
    Bytes buffer(size_t(length) + 2, 0xEE);
    int32_t filled = length;
    const uint16_t status = CPCA_ConvertToUnicode(codePage, text.c_str(), buffer.data(), &filled);
    EXPECT_EQ(buffer[size_t(length)], 0xEE);
    EXPECT_EQ(buffer[size_t(length) + 1], 0xEE);
    // Cutting to the reported length makes a comparison of the bytes check the length too. A
    // negative length would become a huge size_t, hence the floor of 0.
    buffer.resize(size_t(std::max(filled, 0)));
    return {status, filled, buffer};
}

} // namespace

TEST(CpcaText, CodePagesConvertToBigEndianUtf16)
{
    // U+1F600 needs a surrogate pair: less 0x10000 it is 0xF600, whose top bits 0x3D give D83D and
    // low ten bits 0x200 give DE00. Code pages 1 and 437 are both expected to read UTF-8 here. The
    // literal is split before "e" because the letter would otherwise join the hex escape.
    const struct
    {
        const char *name;
        uint32_t codePage;
        std::string text;
        Bytes utf16;
    } cases[] = {
        {"UTF-8", 65001, "Gr\xC3\xBC\xC3\x9F" "e", {0, 'G', 0, 'r', 0x00, 0xFC, 0x00, 0xDF, 0, 'e'}},
        {"UTF-8 outside the basic plane", 65001, "\xF0\x9F\x98\x80", {0xD8, 0x3D, 0xDE, 0x00}},
        {"system encoding", 1, "Ab\xE2\x82\xAC", {0, 'A', 0, 'b', 0x20, 0xAC}},
        {"unknown code page as system encoding", 437, "\xC3\xA9", {0x00, 0xE9}},
        {"Simplified Chinese", 936, "\xD6\xD0\xCE\xC4", {0x4E, 0x2D, 0x65, 0x87}},
        {"Simplified Chinese euro of Windows 936", 936, "\x80", {0x20, 0xAC}},
        {"Korean", 949, "\xC7\xD1\xB1\xB9", {0xD5, 0x5C, 0xAD, 0x6D}},
        {"Korean jamo", 949, "\xA4\xA1", {0x31, 0x31}},
        {"Cyrillic", 1251, "\xCF\xF0\xE8\xE2\xE5\xF2",
         {0x04, 0x1F, 0x04, 0x40, 0x04, 0x38, 0x04, 0x32, 0x04, 0x35, 0x04, 0x42}},
        {"Cyrillic euro of Windows-1251", 1251, "\x88", {0x20, 0xAC}},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Converted converted = convert(testCase.codePage, testCase.text);
        EXPECT_EQ(converted.status, CPCA_OK);
        EXPECT_EQ(converted.bytes, testCase.utf16);
    }
}

TEST(CpcaText, MalformedTextIsRefused)
{
    // C3 opens a two-byte UTF-8 sequence that "(" cannot continue, and D6 is a lead byte without
    // its second byte.
    const struct
    {
        const char *name;
        uint32_t codePage;
        std::string text;
    } cases[] = {
        {"broken UTF-8", 65001, "a\xC3(b"},
        {"broken system text", 1, "\xFF\xFE"},
        {"cut inside a character", 936, "\xD6"},
        {"cut UTF-8", 65001, "ab\xE2\x82"},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // 64 bytes hold each of these texts, so a size error cannot stand in for the malformed
        // one.
        Bytes buffer(64, 0xEE);
        int32_t length = 64;
        EXPECT_EQ(CPCA_ConvertToUnicode(testCase.codePage, testCase.text.c_str(), buffer.data(), &length),
                  CPCA_ERR_MALFORMED_TEXT);
        EXPECT_EQ(length, 64) << "nothing claims to be written";
    }
}

TEST(CpcaText, TheLengthProtocolAndItsErrors)
{
    const char *const text = "abc";
    Bytes buffer(16, 0xEE);

    // Three letters take 6 bytes; 5 is one short, and the call then replaces it with the size
    // needed.
    int32_t length = 0;
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, text, nullptr, &length), CPCA_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 6);
    length = 5;
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, text, buffer.data(), &length), CPCA_ERR_BUFFER_TOO_SMALL);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(buffer[0], 0xEE) << "a buffer too small stays untouched";

    // A null buffer is a size query only while the length is 0, so the third call here depends on
    // length still being non-zero.
    length = 16;
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, nullptr, buffer.data(), &length), CPCA_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, text, buffer.data(), nullptr), CPCA_ERR_MISSING_ARGUMENT);
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, text, nullptr, &length), CPCA_ERR_MISSING_ARGUMENT);
    // Writing 00 61 over the start of "abc" would destroy the b before it is read.
    char inPlace[16] = "abc";
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, inPlace, reinterpret_cast<uint8_t *>(inPlace), &length),
              CPCA_ERR_SAME_BUFFER);
}

// A negative length is refused with the other argument checks, before any
// conversion: neither the text's content nor its code page changes the answer,
// and the caller's length and buffer stay as they were.
TEST(CpcaText, ANegativeLengthIsRefusedBeforeAnyConversion)
{
    // The 300-letter and broken rows would get other errors if conversion came first. The last row
    // fixes the order of the checks: a missing buffer is reported ahead of a negative length.
    const struct
    {
        const char *name;
        uint32_t codePage;
        std::string text;
        bool withBuffer;
        uint16_t status;
    } cases[] = {
        {"UTF-8", 65001, "abc", true, CPCA_ERR_BUFFER_TOO_SMALL},
        {"empty UTF-8", 65001, "", true, CPCA_ERR_BUFFER_TOO_SMALL},
        {"broken UTF-8", 65001, "a\xC3(b", true, CPCA_ERR_BUFFER_TOO_SMALL},
        {"UTF-8 over 256 units", 65001, std::string(300, 'x'), true, CPCA_ERR_BUFFER_TOO_SMALL},
        {"Simplified Chinese", 936, "\xD6\xD0", true, CPCA_ERR_BUFFER_TOO_SMALL},
        {"empty system text", 1, "", true, CPCA_ERR_BUFFER_TOO_SMALL},
        {"no buffer for a non-zero length", 65001, "abc", false, CPCA_ERR_MISSING_ARGUMENT},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Bytes buffer(16, 0xEE);
        int32_t length = -4;
        EXPECT_EQ(CPCA_ConvertToUnicode(testCase.codePage, testCase.text.c_str(),
                                        testCase.withBuffer ? buffer.data() : nullptr, &length),
                  testCase.status);
        EXPECT_EQ(length, -4);
        EXPECT_EQ(buffer, Bytes(16, 0xEE));
    }
}

// An empty UTF-8 text converts to nothing and leaves the length as the caller
// gave it; other code pages report the zero bytes they produced.
TEST(CpcaText, EmptyTextsConvertToNothing)
{
    // The system text query answers too small although 0 bytes are needed, so that status does not
    // imply a non-zero length.
    const struct
    {
        const char *name;
        uint32_t codePage;
        bool withBuffer;
        int32_t length;
        uint16_t status;
        int32_t lengthAfter;
    } cases[] = {
        {"UTF-8 into a buffer", 65001, true, 8, CPCA_OK, 8},
        {"UTF-8 size query", 65001, false, 0, CPCA_OK, 0},
        {"UTF-8 into an empty buffer", 65001, true, 0, CPCA_OK, 0},
        {"system text into a buffer", 1, true, 8, CPCA_OK, 0},
        {"system text size query", 1, false, 0, CPCA_ERR_BUFFER_TOO_SMALL, 0},
        {"Korean into a buffer", 949, true, 8, CPCA_OK, 0},
    };
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Bytes buffer(8, 0xEE);
        int32_t length = testCase.length;
        EXPECT_EQ(CPCA_ConvertToUnicode(testCase.codePage, "", testCase.withBuffer ? buffer.data() : nullptr, &length),
                  testCase.status);
        EXPECT_EQ(length, testCase.lengthAfter);
        EXPECT_EQ(buffer, Bytes(8, 0xEE));
    }
}

TEST(CpcaText, Utf8TextIsLimitedTo256Units)
{
    const std::string limit(256, 'x');
    EXPECT_EQ(convert(65001, limit).status, CPCA_OK);
    EXPECT_EQ(convert(65001, limit).length, 512);

    // 257 letters exceed the limit by one unit, and so do 255 letters plus a surrogate pair.
    int32_t length = 0;
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, (limit + "y").c_str(), nullptr, &length), CPCA_ERR_TEXT_TOO_LONG);
    EXPECT_EQ(CPCA_ConvertToUnicode(65001, (std::string(255, 'x') + "\xF0\x9F\x98\x80").c_str(), nullptr, &length),
              CPCA_ERR_TEXT_TOO_LONG)
        << "a character outside the basic plane takes two units";
    EXPECT_EQ(convert(1, limit + "y").length, 514) << "other code pages have no such limit";
}
