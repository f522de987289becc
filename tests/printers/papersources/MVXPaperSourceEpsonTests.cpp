/*
 * Checks what a paper source derives from its dictionary: margins in several units, ids, cutter,
 * page size limits and roll widths. Some sources come from the Epson fixture by way of the
 * definition reader, others are built directly from small dictionaries so that one value can be
 * varied at a time. Dictionary lengths are in centimetres, while most answers are in millimetres,
 * so much of what is pinned here is conversion and rounding. Tests address the fixture's sources
 * by position, which makes their order part of the setup.
 */
#include "printers/papersources/MVXPaperSourceEpson.h"

#include "layout/geometry/MVXPageSize.h"
#include "printers/definitions/MVXManagePrintingParsingDelegate.h"

#include "PrinterDefinitionFixtures.h"

#include <gtest/gtest.h>

namespace {

// The paper sources of the Epson fixture, as the definition reader gives them.
QList<std::shared_ptr<MVXPaperSource>> fixtureSources()
{
    MVXManagePrintingParsingDelegate reader;
    reader.parse(PrinterDefinitionFixtures::epsonDefinition(), QStringLiteral("fixture"));
    QList<std::shared_ptr<MVXPaperSource>> sources;
    // A missing printer or key turns into an empty list on the way through toMap() and toList(),
    // which shows up as a wrong source count and not as a crash here.
    for (const QVariant &source : reader.parsedPrinters()
                                      .value(QStringLiteral("SC-P800 Series"))
                                      .toMap()
                                      .value(QStringLiteral("paper-sources"))
                                      .toList())
        sources.append(MVXPaperSource::paperSourceWithDictionary(source.toMap()));
    return sources;
}

// A dictionary with just the default size limits, given in centimetres as minimum and maximum
// width, then minimum and maximum length.
QVariantMap limits(float minWidth, float maxWidth, float minLength, float maxLength)
{
    return {{"default",
             QVariantMap{{"allowed-width", QVariantMap{{"min", minWidth}, {"max", maxWidth}}},
                         {"allowed-length", QVariantMap{{"min", minLength}, {"max", maxLength}}}}}};
}

} // namespace

TEST(MVXPaperSourceEpson, MarginsInEveryUnit)
{
    const auto sources = fixtureSources();
    ASSERT_EQ(sources.size(), 4);
    const MVXPaperSource &sheet = *sources.at(0);
    // Margins are listed as top, left, bottom, right; the sheet source has a deeper bottom margin
    // of 14 mm.
    EXPECT_EQ(sheet.marginMillimeters(false), (MVXMargins{3, 3, 14, 3}));
    // Dots are rounded down: 14 mm at 720 dpi is 396.85 and gives 396, and 3 mm is 85.04 and gives
    // 85.
    EXPECT_EQ(sheet.marginDots({720, 720}, false), (MVXDotMargins{85, 85, 396, 85}));
    // The first resolution is the horizontal one, so doubling it to 1440 doubles left and right to
    // 170 and leaves top and bottom alone.
    EXPECT_EQ(sheet.marginDots({1440, 720}, false), (MVXDotMargins{85, 170, 396, 170}));
    const MVXMargins inches = sheet.marginInches(false);
    EXPECT_NEAR(inches.bottom, 1.4 / 2.54, 1e-9);
    EXPECT_NEAR(sheet.marginPoints(false).top, 0.3 * 72 / 2.54, 1e-9);
    // No extension named "largest": borderless printing uses the default margins.
    EXPECT_EQ(sources.at(2)->marginMillimeters(true), (MVXMargins{0, 3, 0, 3}));
    EXPECT_NEAR(sources.at(1)->marginExtentsPoints(false).top, 0.5 * 72 / 2.54, 1e-9);

    QVariantMap roll = limits(10, 40, 10, 100);
    // Negative margins reach past the paper edge. Right and bottom are not given and read as 0.
    roll.insert("borderless", QVariantMap{{"extensions", QVariantList{QVariantMap{
                                                             {"name", "largest"},
                                                             {"margins", QVariantMap{{"top", -0.25f}, {"left", -0.5f}}}}}}});
    const MVXPaperSourceEpson largest(roll);
    EXPECT_EQ(largest.marginMillimeters(true), (MVXMargins{-2.5, -5, 0, 0}));
    // Rounding down also holds below zero: -2.5 mm is -70.87 dots and becomes -71, not -70, and -5
    // mm is -141.73 and becomes -142.
    EXPECT_EQ(largest.marginDots({720, 720}, true), (MVXDotMargins{-71, -142, 0, 0}));
}

TEST(MVXPaperSourceEpson, IdsTypesAndCutters)
{
    const auto sources = fixtureSources();
    EXPECT_EQ(sources.at(2)->paperSourceID(false), 8u);
    EXPECT_EQ(sources.at(2)->paperSourceID(true), 9u);
    // A source without borderless printing answers 0 when asked for its borderless id.
    EXPECT_EQ(sources.at(0)->paperSourceID(true), 0u);
    EXPECT_TRUE(sources.at(2)->allowsBorderless());
    EXPECT_FALSE(sources.at(0)->allowsBorderless());
    EXPECT_EQ(sources.at(1)->descriptiveName(), QStringLiteral("Front Manual & Fine Art"));

    struct Case
    {
        const char *type;
        const char *cutter; // nullptr: no attribute
        bool hasCutter;
    };
    // Without the attribute, a roll has a cutter and a sheet source has none. When it is present
    // it overrides the type, and only "true" counts as yes: "auto" leaves even a roll without a
    // cutter.
    const Case cases[] = {{"roll", nullptr, true}, {"roll", "false", false}, {"sheet", "true", true},
                          {"sheet", nullptr, false}, {"roll", "auto", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.cutter ? c.cutter : "-"));
        QVariantMap dictionary{{"type", c.type}};
        // The key is left out entirely for nullptr, because an absent attribute means the default
        // for the type, which an empty text need not.
        if (c.cutter)
            dictionary.insert("cutter", c.cutter);
        const MVXPaperSourceEpson source(dictionary);
        EXPECT_EQ(source.hasCutter(), c.hasCutter);
        EXPECT_EQ(source.isRollBased(), QByteArray(c.type) == "roll");
    }
}

TEST(MVXPaperSourceEpson, PageSizeLimitsToTheTenthOfAMillimetre)
{
    struct Case
    {
        float width[2];
        float length[2];
        QSizeF minimum;
        QSizeF maximum;
    };
    // Limits become whole millimetres: 111.76 cm is 1117.6 mm and gives 1118, while 10.25 cm is
    // exactly 102.5 mm and gives 102, not 103.
    const Case cases[] = {
        {{10.25f, 111.76f}, {8.9f, 32.9f}, {102, 89}, {1118, 329}},
        {{8.9f, 43.2f}, {12.7f, 111.8f}, {89, 127}, {432, 1118}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width[0]);
        const MVXPaperSourceEpson source(limits(c.width[0], c.width[1], c.length[0], c.length[1]));
        EXPECT_EQ(source.minimumPageSizeMM(), c.minimum);
        EXPECT_EQ(source.maximumPageSizeMM(), c.maximum);
    }

    // A size one millimetre outside a limit is refused; a roll never fits a bounded length.
    const MVXPaperSourceEpson source(limits(8.9f, 32.9f, 8.9f, 32.9f));
    const auto sheet = [](double w, double h) {
        return MVXPageSize::initWithDictionary({{"width", w}, {"height", h}});
    };
    // Both ends belong to the range: 89 mm is the smallest width and 329 mm the greatest length.
    EXPECT_TRUE(source.allowsPageSize(*sheet(89, 329)));
    EXPECT_FALSE(source.allowsPageSize(*sheet(88, 200)));
    EXPECT_FALSE(source.allowsPageSize(*sheet(200, 330)));
    EXPECT_FALSE(source.allowsPageSize(*MVXPageSize::initWithRollWidthCustom(200, false)));
}

TEST(MVXPaperSourceEpson, RollWidths)
{
    const auto sources = fixtureSources();
    const auto widths = sources.at(2)->allowedRollWidths(false);
    ASSERT_EQ(widths.size(), 2);
    // A missing width turns into 0 and fails the comparison, with no exception thrown.
    EXPECT_DOUBLE_EQ(widths.at(0)->width().value_or(0), 254.0);
    EXPECT_DOUBLE_EQ(widths.at(1)->width().value_or(0), 432.0);
    EXPECT_TRUE(widths.at(1)->isUnbounded());
    // A sheet source has no roll widths to offer and answers with an empty list.
    EXPECT_TRUE(sources.at(0)->allowedRollWidths(true).isEmpty());
}
