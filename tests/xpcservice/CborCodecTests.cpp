/*
 * Tests the CborValue encoder and the CborDecoder against Qt's CBOR classes and against input that
 * must be refused. One sample value makes the round trip: encoded here, read and written again by
 * Qt, and decoded here. The other tests feed handmade bytes to the decoder and expect a refusal
 * with a reason, first for malformed or unsupported items, then for items that exceed the limits
 * on values and memory.
 */
#include "CborDecoder.h"
#include "CborValue.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>

#include <gtest/gtest.h>

namespace {

// The QByteArray copies the bytes, so it stays valid after the local encoding is gone.
QByteArray bytesOf(const CborValue &value)
{
    const CborValue::Bytes encoded = value.encoded();
    return QByteArray(reinterpret_cast<const char *>(encoded.data()), qsizetype(encoded.size()));
}

bool decode(const QByteArray &bytes, CborValue &out, std::string &error,
            const CborDecoder::Limits &limits = CborDecoder::Limits())
{
    return CborDecoder::decode(reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size()),
                               out, error, limits);
}

// The head of an array (major 4) or map (major 5) of `count` items, 4-byte form.
QByteArray head(int major, quint32 count)
{
    // The major type fills the top three bits, and 26 in the low five announces a 4-byte count:
    // 0x9A for an array, 0xBA for a map. This long form is used even for small counts.
    QByteArray bytes(1, char((major << 5) | 26));
    // Most significant byte first, as CBOR requires.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((count >> shift) & 0xFF));
    return bytes;
}

// A value with every type and the integer boundaries where the encoding widens.
CborValue sample()
{
    CborValue integers = CborValue::array();
    // Up to 23 the number fits in the first byte, and 24 takes one more. A negative n is stored as
    // -1 - n, so -24 becomes 23 and still fits while -25 becomes 24. INT64_MIN stays last because
    // a test reads it with last().
    const std::int64_t boundaries[] = {0,  23,  24,   255,  256,    65535,     65536, 4294967295, 4294967296,
                                       INT64_MAX, -1, -24, -25, -256, -257, -65537, INT64_MIN};
    for (const std::int64_t n : boundaries)
        integers.append(CborValue::integer(n));
    const std::uint8_t raw[] = {0, 1, 0xFF};
    return CborValue::map()
        .insert("MVXXPCHTMCommand", CborValue::integer(3))
        .insert("integers", integers)
        .insert("bytes", CborValue::bytes(raw, sizeof raw))
        .insert("empty", CborValue::bytes(nullptr, 0))
        .insert("text", CborValue::text("M\xC3\xBCller"))
        .insert("nested", CborValue::map().insert("null", CborValue()).insert("yes", CborValue::boolean(true)));
}

} // namespace

TEST(CborCodec, AgreesWithQCborValueBothWays)
{
    const CborValue ours = sample();
    const QByteArray encoded = bytesOf(ours);
    QCborParserError error;
    const QCborValue theirs = QCborValue::fromCbor(encoded, &error);
    ASSERT_EQ(error.error, QCborError::NoError);
    const QCborMap map = theirs.toMap();
    EXPECT_EQ(map.value(QStringLiteral("MVXXPCHTMCommand")).toInteger(), 3);
    EXPECT_EQ(map.value(QStringLiteral("integers")).toArray().last().toInteger(), INT64_MIN);
    EXPECT_EQ(map.value(QStringLiteral("bytes")).toByteArray(), QByteArray::fromHex("0001ff"));
    EXPECT_EQ(map.value(QStringLiteral("text")).toString(), QString::fromUtf8("M\xC3\xBCller"));
    EXPECT_TRUE(map.value(QStringLiteral("nested")).toMap().value(QStringLiteral("null")).isNull());
    // Both write the shortest heads: Qt's encoding of the same value is byte for byte ours.
    EXPECT_EQ(theirs.toCbor(), encoded);

    // Now the other direction: bytes written by Qt must decode to an equal value.
    CborValue back;
    std::string reason;
    ASSERT_TRUE(decode(theirs.toCbor(), back, reason)) << reason;
    EXPECT_EQ(back, ours);
}

TEST(CborCodec, RefusesHostileInputWithAReason)
{
    QByteArray deep;
    // Runs maxDepth + 2 times. The zero added below makes the item complete, so its depth is the
    // only ground for refusal.
    for (int i = 0; i <= CborDecoder::maxDepth + 1; ++i)
        deep.append(char(0x81)); // array of one element, nested
    deep.append(char(0x00));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // fromHex() skips the spaces. Some items are broken: "19 01" announces a 2-byte number and
    // gives one byte. Others are well-formed CBOR that this decoder does not take, such as tags,
    // floats, integer keys and 2^64 - 1, which does not fit in an int64.
    const Case cases[] = {
        {"empty", {}},
        {"truncatedHead", QByteArray::fromHex("19 01")},
        {"stringLongerThanData", QByteArray::fromHex("5a ffffffff 00")},
        {"hugeArrayCount", QByteArray::fromHex("9b 00000000ffffffff")},
        {"hugeMapCount", QByteArray::fromHex("bb 0000000100000000")},
        {"indefiniteLength", QByteArray::fromHex("9f 00 ff")},
        {"tag", QByteArray::fromHex("c1 00")},
        {"float", QByteArray::fromHex("f9 3c00")},
        {"integerBeyondInt64", QByteArray::fromHex("1b ffffffffffffffff")},
        {"nonTextKey", QByteArray::fromHex("a1 01 02")},
        {"trailingBytes", QByteArray::fromHex("00 00")},
        {"tooDeep", deep},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CborValue out;
        std::string reason;
        EXPECT_FALSE(decode(c.bytes, out, reason));
        EXPECT_FALSE(reason.empty());
    }
}

// A decoded value takes far more memory than its one encoded byte: an item of
// more values, or of more decoded memory, than the limits allow is refused
// before it is built, however few bytes it is.
TEST(CborCodec, RefusesItemsThatDecodeBeyondTheLimits)
{
    const CborDecoder::Limits defaults{};
    // Keys count as values too, so a map reaches the same total with half as many pairs.
    const quint32 tooMany = quint32(defaults.values) + 10;
    QByteArray keys;
    for (quint32 i = 0; i < tooMany / 2; ++i)
        keys += QByteArray::fromHex("60f6"); // "": null
    // Four values; an array of one byte string of 8 bytes.
    const CborDecoder::Limits fourValues{4, std::size_t{1} << 20};
    // Room for two values, the array and its string, plus 8 bytes of content: 8 bytes fit exactly
    // and 9 are one too many.
    const CborDecoder::Limits eightStringBytes{16, 2 * sizeof(CborValue) + 8};
    const struct
    {
        const char *name;
        QByteArray bytes;
        CborDecoder::Limits limits;
        const char *reason; // nullptr: decodes
    } cases[] = {
        {"arrayOfTooManyNulls", head(4, tooMany) + QByteArray(int(tooMany), char(0xf6)), defaults, "too many values"},
        {"mapOfTooManyKeys", head(5, tooMany / 2) + keys, defaults, "too many values"},
        {"nestedBeyondTheCount", QByteArray::fromHex("82 83 00 00 00 00"), fourValues, "too many values"},
        {"withinTheCount", QByteArray::fromHex("83 00 00 00"), fourValues, nullptr},
        {"stringBeyondTheMemory", QByteArray::fromHex("81 49") + QByteArray(9, 'x'), eightStringBytes,
         "the decoded value would take too much memory"},
        {"stringWithinTheMemory", QByteArray::fromHex("81 48") + QByteArray(8, 'x'), eightStringBytes, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CborValue out;
        std::string reason;
        EXPECT_EQ(decode(c.bytes, out, reason, c.limits), c.reason == nullptr);
        // The exact reason shows which limit stopped the item; after a success it must stay empty.
        EXPECT_EQ(reason, c.reason ? c.reason : "");
    }
}
