/*
 * Covers how a page size is built from a table entry, a roll width or a custom size, and what it
 * then reports. Entries pass through one dictionary initialiser that drops unusable values and
 * logs them, leaving the field absent. Absent fields matter later: a missing height makes the page
 * unbounded, and a missing region affects equality. Equality and hash are tested together because
 * both reduce the lengths to tenths of a point.
 */
#include "layout/geometry/MVXPageSize.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// A complete entry, so that tests can remove a single key and see the effect of just that one.
QVariantMap a4Entry()
{
    return {{"name", "A4"},          {"width", 210},   {"height", 297},    {"region", "iso"},
            {"default", true},       {"id", 9},        {"GARO", "A4"},     {"CPCA", "0x1A"},
            {"IVEC", 3},             {"IVEC_Borderless", false},           {"IVEC_MediaWidth", 4961},
            {"IVEC_MediaHeight", 7016}, {"IVEC_Left", 0}, {"IVEC_Top", 0}, {"IVEC_Width", 4961},
            {"IVEC_Height", 7016}};
}

// Builds an unnamed size. Passing an invalid QVariant as the region leaves the key out altogether,
// which is different from an empty region.
std::unique_ptr<MVXPageSize> sheet(double widthMm, double heightMm, const QVariant &region = "na")
{
    QVariantMap entry{{"width", widthMm}, {"height", heightMm}};
    if (region.isValid())
        entry.insert("region", region);
    return MVXPageSize::initWithDictionary(entry);
}

} // namespace

TEST(MVXPageSize, TableEntryFieldsAndUnits)
{
    const auto a4 = MVXPageSize::initWithDictionary(a4Entry());
    EXPECT_EQ(a4->name(), "A4");
    EXPECT_EQ(a4->region(), "iso");
    EXPECT_EQ(a4->width(), 210.0);
    EXPECT_EQ(a4->height(), 297.0);
    EXPECT_EQ(a4->isRegionDefault(), true);
    EXPECT_EQ(a4->pageID(), 9);
    EXPECT_EQ(a4->garoID(), "A4");
    // The text "0x1A" is read as hexadecimal: 1 * 16 + 10 = 26.
    EXPECT_EQ(a4->cpcaID(), 26u);
    // The entry's "IVEC" value reappears under the key "IVEC_ID"; with the seven other IVEC values
    // that makes eight.
    EXPECT_EQ(a4->ivecPageSizeDict().value("IVEC_ID"), 3);
    EXPECT_EQ(a4->ivecPageSizeDict().size(), 8);
    EXPECT_FALSE(a4->isUnbounded());

    EXPECT_EQ(a4->sizeInPoints(), MVXPageSize::defaultPointSize());
    EXPECT_EQ(MVXPageSize::defaultPointSize(), QSizeF(595.2755905511812, 841.8897637795277));
    EXPECT_DOUBLE_EQ(a4->sizeInInches().width(), 8.267716535433072);
    EXPECT_DOUBLE_EQ(a4->sizeInInches().height(), 11.692913385826772);
    EXPECT_DOUBLE_EQ(a4->sizeInCentimeters().width(), 21.0);
    EXPECT_TRUE(a4->description().startsWith("<MVXPageSize: 0x"));
    EXPECT_TRUE(a4->description().endsWith(">A4"));

    // Lengths are the table's single-precision values in every unit.
    const auto letter = sheet(215.9, 279.4);
    EXPECT_EQ(letter->sizeInMillimeters().width(), double(215.9f));
    // In single precision 215.9 becomes about 215.899994, which gives 611.99998 points. An exact
    // 612 would lie outside the tolerance, so this also catches a change to double storage.
    EXPECT_NEAR(letter->sizeInPoints().width(), 611.99998, 1e-5);
}

TEST(MVXPageSize, EmptyEntryLeavesEverythingAbsent)
{
    const auto size = MVXPageSize::initWithDictionary({});
    EXPECT_FALSE(size->width() || size->height() || size->isRegionDefault() || size->pageID() || size->cpcaID());
    EXPECT_TRUE(size->name().isNull() && size->region().isNull() && size->garoID().isNull());
    EXPECT_TRUE(size->ivecPageSizeDict().isEmpty());
    // The two missing lengths read differently: width falls back to 0 and height to infinity,
    // which is why an empty entry counts as unbounded.
    EXPECT_EQ(size->sizeInMillimeters().width(), 0.0);
    EXPECT_EQ(size->sizeInMillimeters().height(), kInf);
    EXPECT_TRUE(size->isUnbounded());
}

TEST(MVXPageSize, RollsAndCustomSizes)
{
    const auto roll = MVXPageSize::initWithRollWidthCustom(610, false);
    // The name gives both units with two decimals, whatever unit the user has chosen: 610 / 25.4 =
    // 24.0157, shown as 24.02.
    EXPECT_EQ(roll->name(), "61.00 cm (24.02 in)");
    EXPECT_EQ(roll->region(), "roll");
    EXPECT_TRUE(roll->isUnbounded());
    EXPECT_EQ(roll->sizeInMillimeters().width(), 610.0);
    EXPECT_EQ(roll->sizeInMillimeters().height(), kInf);
    EXPECT_EQ(roll->sizeInPoints().height(), kInf);
    // The height field stays absent; the infinite height above is supplied by the size getters.
    EXPECT_FALSE(roll->height() || roll->pageID() || roll->cpcaID() || !roll->garoID().isNull());
    // The flag changes the region to "custom" and leaves the page a roll by measure.
    EXPECT_EQ(MVXPageSize::initWithRollWidthCustom(610, true)->region(), "custom");
    EXPECT_EQ(MVXPageSize::initWithRollWidthCustom(215.9, false)->name(), "21.59 cm (8.50 in)");

    const auto custom = MVXPageSize::initWithCustomSize(QSizeF(100, 150));
    EXPECT_EQ(custom->name(), QString::fromUtf8("10.0 \u00d7 15.0 cm"));
    EXPECT_EQ(custom->region(), "custom");
    EXPECT_FALSE(custom->isUnbounded());
    EXPECT_FALSE(custom->isRegionDefault().has_value());
}

TEST(MVXPageSize, UnboundedHeight)
{
    // The height is judged after conversion to single precision. 1e300 overflows to infinity there
    // and so counts as unbounded, while the largest float stays finite.
    const struct
    {
        const char *name;
        QVariant height;
        bool unbounded;
    } cases[] = {
        {"absent", {}, true},
        {"infinite", kInf, true},
        {"negativeInfinite", -kInf, true},
        {"beyondSinglePrecision", 1e300, true},
        {"finite", 297.0, false},
        {"largestSingle", double(std::numeric_limits<float>::max()), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap entry{{"width", 610}, {"region", "roll"}};
        if (c.height.isValid())
            entry.insert("height", c.height);
        EXPECT_EQ(MVXPageSize::initWithDictionary(entry)->isUnbounded(), c.unbounded);
    }
}

TEST(MVXPageSize, CpcaIdIsScannedAsHexadecimal)
{
    constexpr quint32 kMax = std::numeric_limits<quint32>::max();
    // Scanning skips leading white space and an optional 0x, then takes hexadecimal digits up to
    // the first other character. Values above 32 bits stop at the maximum instead of wrapping, so
    // "100000000" gives FFFFFFFF. "0xZ" still yields 0 because its leading zero is a digit, and
    // the number 26 is refused because only text is scanned.
    const struct
    {
        const char *name;
        QVariant text;
        std::optional<quint32> id;
    } cases[] = {
        {"plain", "1A", 26},
        {"prefixAndSpace", " \t\n0x1a", 26},
        {"upperPrefix", "0X1A", 26},
        {"trailingText", "1AZ", 26},
        {"largest", "FFFFFFFF", kMax},
        {"leadingZeros", "000000000000FFFFFFFF", kMax},
        {"overflowByOne", "100000000", kMax},
        {"overflowLong", "0x123456789ABCDEF0123456789", kMax},
        {"prefixWithoutDigits", "0xZ", 0},
        {"noDigits", "ZZ", std::nullopt},
        {"empty", "", std::nullopt},
        {"sign", "-1", std::nullopt},
        {"notText", 26, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const auto size = MVXPageSize::initWithDictionary({{"name", "X"}, {"CPCA", c.text}});
        EXPECT_EQ(size->cpcaID(), c.id);
        // The warning goes with a missing ID, so a value that was cut short or saturated stays
        // silent.
        EXPECT_EQ(log.count("is not a hexadecimal number"), c.id ? 0 : 1);
    }
    EXPECT_FALSE(MVXPageSize::initWithDictionary({{"name", "X"}})->cpcaID().has_value());
}

TEST(MVXPageSize, IvecValuesStopAtTheFirstMissingOne)
{
    QVariantMap noLeft = a4Entry();
    noLeft.remove("IVEC_Left");
    const QVariantMap dict = MVXPageSize::initWithDictionary(noLeft)->ivecPageSizeDict();
    // The values are collected in a fixed order, and the first gap ends the collection. Top, width
    // and height are present in the entry but come after the missing left, so they are left out
    // too.
    EXPECT_EQ(dict, (QVariantMap{{"IVEC_ID", 3},
                                 {"IVEC_Borderless", false},
                                 {"IVEC_MediaWidth", 4961},
                                 {"IVEC_MediaHeight", 7016}}));

    QVariantMap noId = a4Entry();
    noId.remove("IVEC");
    // The ID comes first in that order, so without it nothing is collected.
    EXPECT_TRUE(MVXPageSize::initWithDictionary(noId)->ivecPageSizeDict().isEmpty());

    // Values are carried as the entry gives them.
    const QVariantMap full = MVXPageSize::initWithDictionary(a4Entry())->ivecPageSizeDict();
    EXPECT_EQ(full.value("IVEC_Height"), 7016);
    EXPECT_EQ(full.value("IVEC_Borderless").typeId(), QMetaType::Bool);
}

TEST(MVXPageSize, ValuesOfTheWrongKindAreIgnored)
{
    LogCapture log;
    // Both "wide" and 1e12, which is too large for a page ID, are dropped with one message each.
    // The other fields of the entry survive.
    const auto size = MVXPageSize::initWithDictionary(
        {{"name", "Odd"}, {"width", "wide"}, {"height", 100}, {"id", 1e12}, {"region", "iso"}});
    EXPECT_FALSE(size->width().has_value());
    EXPECT_EQ(size->height(), 100.0);
    EXPECT_FALSE(size->pageID().has_value());
    EXPECT_EQ(log.count("ignoring"), 2);
}

TEST(MVXPageSize, EqualityAndHash)
{
    const auto a4 = MVXPageSize::initWithDictionary(a4Entry());
    // The hash is the width and height in whole tenths of a point, written one after the other in
    // decimal. A4 is 595.27 x 841.88 points, so 5952 and 8418 give 59528418; a roll's endless
    // height contributes a 0, so 17291 becomes 172910.
    EXPECT_EQ(a4->hash(), 59528418);
    EXPECT_EQ(MVXPageSize::initWithRollWidthCustom(610, false)->hash(), 172910);

    const auto noRegion = sheet(100, 100, QVariant());
    const qint64 kMaxHash = std::numeric_limits<qint64>::max();
    // Lengths are cut to tenths of a point before comparing, so 215.9 and 215.88 mm both give
    // 6119. Negative and NaN lengths count as 0, as does an infinite height, but an infinite width
    // saturates instead. Regions must match, and two sizes without one are unequal. Names play no
    // part: a named roll equals an unnamed sheet.
    const struct
    {
        const char *name;
        std::unique_ptr<MVXPageSize> a, b;
        bool equal;
        qint64 hashA; // -1: not checked
    } cases[] = {
        {"letterTwice", sheet(215.9, 279.4), sheet(215.9, 279.4), true, 61197919},
        {"letterCustomOtherRegion", sheet(215.9, 279.4), MVXPageSize::initWithCustomSize({215.9, 279.4}), false,
         61197919},
        {"sameTenths", sheet(215.9, 279.4), sheet(215.88, 279.38), true, 61197919},
        {"otherSize", sheet(215.9, 279.4), sheet(216, 279.4), false, -1},
        {"bothWithoutRegion", sheet(100, 100, QVariant()), sheet(100, 100, QVariant()), false, -1},
        {"oneWithoutRegion", sheet(100, 100), sheet(100, 100, QVariant()), false, -1},
        {"rollsOfOneWidth", MVXPageSize::initWithRollWidthCustom(610, false), sheet(610, kInf, "roll"), true, 172910},
        {"rollAndZeroHeight", MVXPageSize::initWithRollWidthCustom(610, false), sheet(610, 0, "roll"), true, -1},
        {"negativeIsZero", sheet(-5, 100), sheet(0, 100), true, 2834},
        {"nanIsZero", sheet(NAN, 100), sheet(0, 100), true, 2834},
        {"negativeInfiniteHeight", sheet(100, -kInf), sheet(100, kInf), true, 28340},
        {"hugeSaturates", sheet(1e300, 1e30), sheet(kInf, 1e31), true, kMaxHash},
        {"hugeHeightIsUnbounded", sheet(100, 1e300), sheet(100, 0), true, 28340},
        {"hugeWidthNotZero", sheet(1e300, 10), sheet(0, 10), false, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a->isEqual(*c.b), c.equal);
        EXPECT_EQ(c.b->isEqual(*c.a), c.equal);
        // Only this direction is required. Letter and its custom twin share a hash although their
        // regions make them unequal.
        if (c.equal) {
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
        if (c.hashA >= 0) {
            EXPECT_EQ(c.a->hash(), c.hashA);
        }
    }
    // Without a region a size equals only itself, so this relies on comparing the same object.
    EXPECT_TRUE(noRegion->isEqual(*noRegion));
}
