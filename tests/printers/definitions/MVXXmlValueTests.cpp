/*
 * Pins how text is read as numbers, booleans and hexadecimal values when it carries spaces, units
 * or nothing usable. Each test walks a table of inputs, and SCOPED_TRACE names the text that
 * failed. Reading takes the valid start of the text and ignores the rest; hexadecimal() alone
 * reports that nothing was read, through an empty optional.
 */
#include "printers/definitions/MVXXmlValue.h"

#include <gtest/gtest.h>

TEST(MVXXmlValue, NumbersReadFromTheStartOfTheText)
{
    struct Case
    {
        const char *text;
        float number;
        qint32 integer;
    };
    // The two readers can differ on one text: "1e2" is 100 as a number, but the integer stops at
    // the "e" and gives 1. Integers too large for 32 bits stop at the nearest limit.
    const Case cases[] = {
        {"12.5", 12.5f, 12},     {"  -0.25cm", -0.25f, 0}, {"+3", 3.0f, 3},           {"", 0.0f, 0},
        {"cm", 0.0f, 0},         {"1e2", 100.0f, 1},       {"inf", 0.0f, 0},          {"nan", 0.0f, 0},
        {"-17 dots", -17.0f, -17}, {"99999999999", 1e11f, 2147483647}, {"-99999999999", -1e11f, -2147483647 - 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(MVXXmlValue::number(QString::fromUtf8(c.text)), c.number);
        EXPECT_EQ(MVXXmlValue::integer(QString::fromUtf8(c.text)), c.integer);
    }
}

TEST(MVXXmlValue, BooleansAndHexadecimalValues)
{
    struct BooleanCase
    {
        const char *text;
        bool value;
    };
    // Spaces, signs and leading zeros are passed over: "0010" is true through its 1, while "-0"
    // stays false.
    const BooleanCase booleans[] = {{"yes", true}, {" True", true}, {"t", true}, {"1", true},  {"0010", true},
                                    {"+7", true},  {"no", false},   {"0", false}, {"", false}, {"false", false},
                                    {"-0", false}, {"on", false}};
    for (const BooleanCase &c : booleans) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MVXXmlValue::boolean(QString::fromUtf8(c.text)), c.value);
    }

    struct HexCase
    {
        const char *text;
        std::optional<quint32> value;
    };
    // A bare "0x" counts as zero, whereas "zz" gives no value; twelve digits stop at the 32-bit
    // maximum.
    const HexCase hexes[] = {{"0x1F", 31u},         {" 0X1f", 31u}, {"ff", 255u}, {"zz", std::nullopt},
                             {"", std::nullopt},   {"0x", 0u},     {"123456789ABC", 0xFFFFFFFFu}};
    for (const HexCase &c : hexes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MVXXmlValue::hexadecimal(QString::fromUtf8(c.text)), c.value);
    }

    EXPECT_EQ(MVXXmlValue::hexadecimalList(u"0A 0B 1f"), (QList<quint32>{10, 11, 31}));
    // The first entry that is not hexadecimal ends the list, so the 1f after "zz" is lost.
    EXPECT_EQ(MVXXmlValue::hexadecimalList(u"\n  0A\t0x0B  zz 1f"), (QList<quint32>{10, 11}));
    EXPECT_TRUE(MVXXmlValue::hexadecimalList(u"none").isEmpty());
}
