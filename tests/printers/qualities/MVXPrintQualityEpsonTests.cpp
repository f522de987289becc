/*
 * Checks what MVXPrintQualityEpson answers from a settings dictionary. A helper builds the base
 * dictionary with a name and two resolutions, and tests that need more insert further keys before
 * constructing the object. Unusual input, such as an empty name, a negative number or an ink set
 * whose file is missing, is expected to give empty or zero answers.
 */
#include "printers/qualities/MVXPrintQualityEpson.h"

#include "SupportFolderFixture.h"

#include <QUrl>
#include <QVariantList>

#include <gtest/gtest.h>

namespace {

QVariantMap quality(const char *name, int sourceH, int sourceV, int printH, int printV)
{
    return {{"name", QString::fromUtf8(name)},
            {"source-resolution",
             QVariantMap{{"source_resolution_horizontal", sourceH}, {"source_resolution_vertical", sourceV}}},
            {"print-resolution",
             QVariantMap{{"print_resolution_horizontal", printH}, {"print_resolution_vertical", printV}}}};
}

} // namespace

TEST(MVXPrintQualityEpson, NamesResolutionsAndFinestDetails)
{
    struct Case
    {
        const char *name;
        int source[2];
        int print[2];
        const char *expectedName;
        bool finest;
    };
    // In these rows finest details go with a print resolution of at least twice the source on both
    // axes: 360 x 360 needs 720 x 720, which high speed misses vertically with 720 x 360. Each
    // word of a name gets a capital and then lower case, while the double space stays.
    const Case cases[] = {
        {"normal", {360, 360}, {720, 720}, "Normal", true},
        {"high speed", {360, 360}, {720, 360}, "High Speed", false},
        {"SUPER  fine", {720, 720}, {1440, 1440}, "Super  Fine", true},
        {"draft", {360, 720}, {720, 1440}, "Draft", true},
        {"", {0, 0}, {0, 0}, "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MVXPrintQualityEpson q(quality(c.name, c.source[0], c.source[1], c.print[0], c.print[1]));
        EXPECT_EQ(q.name(), QString::fromUtf8(c.expectedName));
        EXPECT_EQ(q.horizontalOutputResolution(), quint64(c.print[0]));
        EXPECT_EQ(q.verticalOutputResolution(), quint64(c.print[1]));
        EXPECT_EQ(q.inputResolutionForDetailSetting(false), QSizeF(c.source[0], c.source[1]));
        // The doubled input resolution is expected even where finest details are not allowed: the
        // high speed row gives 720 x 720 here. A caller has to ask allowsFinestDetails()
        // separately.
        EXPECT_EQ(q.inputResolutionForDetailSetting(true), QSizeF(2 * c.source[0], 2 * c.source[1]));
        EXPECT_EQ(q.allowsFinestDetails(), c.finest);
        EXPECT_EQ(q.resolutionString(), QStringLiteral("%1 x %2").arg(c.print[0]).arg(c.print[1]));
    }
}

TEST(MVXPrintQualityEpson, HalftoneValuesAndMicroWeave)
{
    QVariantMap dictionary = quality("normal", 360, 360, 720, 720);
    dictionary.insert("microweave", QVariantMap{{"mw", "true"}, {"sp", "false"}, {"hs", "1"}});
    dictionary.insert("bits-per-color", 2);
    dictionary.insert("num-print-passes", 8);
    dictionary.insert("halftone-type", 3);
    dictionary.insert("print-quality", -4);
    const MVXPrintQualityEpson q(dictionary);
    // The flags are bits: mw is 1, sp is 2 and hs is 4, so mw and hs together give 5.
    EXPECT_EQ(q.microWeaveFlags(), 5u);
    EXPECT_EQ(q.bitsPerColor(), 2u);
    EXPECT_EQ(q.numPrintPasses(), 8u);
    EXPECT_EQ(q.halftoneType(), 3u);
    // With print-quality at -4 the unsigned getter has to give 0, not a huge wrapped number.
    EXPECT_EQ(q.canonProPrintQuality(), 0u);
    EXPECT_EQ(q.canonProBitDepth(), 0u);

    // The strings "yes" and "2" count as set and "no" as clear, so mw and sp give 1 + 2 = 3.
    dictionary.insert("microweave", QVariantMap{{"mw", "yes"}, {"sp", "2"}, {"hs", "no"}});
    EXPECT_EQ(MVXPrintQualityEpson(dictionary).microWeaveFlags(), 3u);
}

TEST(MVXPrintQualityEpson, ProfilesPerInkSet)
{
    SupportFolderFixture folders;
    const QString profile = SupportFolderFixture::write(folders.userFolder(), QStringLiteral("Profiles/pk.icc"), "icc");
    QVariantMap dictionary = quality("normal", 360, 360, 720, 720);
    // Two entries share the ink set PK, and the earlier one is expected to win. The file named for
    // MK is not written, so its profile data must come back empty.
    dictionary.insert("color-profiles",
                      QVariantList{QVariantMap{{"colorspace", QVariant()}, {"ink-set", "PK"}, {"url", QUrl::fromLocalFile(profile)}},
                                   QVariantMap{{"colorspace", "rgb"}, {"ink-set", "MK"}, {"url", QUrl::fromLocalFile(folders.userFolder() + "/missing.icc")}},
                                   QVariantMap{{"ink-set", "PK"}, {"url", QUrl::fromLocalFile("/second.icc")}}});
    const MVXPrintQualityEpson q(dictionary);
    EXPECT_EQ(q.iccProfileUrlForInkSetName(QStringLiteral("PK")), QUrl::fromLocalFile(profile));
    EXPECT_EQ(q.iccProfileForInkSetName(QStringLiteral("PK")), QByteArray("icc"));
    EXPECT_TRUE(q.iccProfileForInkSetName(QStringLiteral("MK")).isEmpty());
    // Ink set names are matched with their case: "pk" does not find "PK".
    EXPECT_TRUE(q.iccProfileUrlForInkSetName(QStringLiteral("pk")).isEmpty());
    EXPECT_TRUE(q.iccProfileUrlForInkSetName(QString()).isEmpty());
}
