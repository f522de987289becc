/*
 * Covers Canon print qualities, which are built from a list of subtypes and an ICC profile. The
 * first subtype gives the quality its name and output resolution, and a second one adds the finest
 * detail setting. An empty list gives no quality at all, so the factory's result is checked before
 * use.
 */
#include "printers/qualities/MVXPrintQualityCanon.h"

#include "LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Varies just the print mode and the two resolutions; the other numbers are the same for each
// subtype.
MVXQualitySubtype subtype(quint16 mode, QSizeF input, QSizeF output)
{
    return {{mode, 1}, input, output, 0};
}

} // namespace

TEST(MVXPrintQualityCanon, NamedAfterTheFirstSubtypesPrintMode)
{
    struct Case
    {
        quint16 mode;
        const char *name;
    };
    // Modes 2 and 6 share the name Normal. Mode 8 has no name, yet a quality is still created,
    // with an empty one.
    for (const Case &c : {Case{1, "Draft"}, Case{2, "Normal"}, Case{4, "High"}, Case{6, "Normal"}, Case{8, ""}}) {
        SCOPED_TRACE(c.mode);
        const auto quality =
            MVXPrintQualityCanon::initWithSubtypes({subtype(c.mode, {600, 600}, {2400, 1200})}, QUrl());
        ASSERT_TRUE(quality);
        EXPECT_EQ(quality->name(), QString::fromUtf8(c.name));
        EXPECT_EQ(quality->localizedName(), QString::fromUtf8(c.name));
    }
}

TEST(MVXPrintQualityCanon, SubtypesGiveResolutionsAndFinestDetails)
{
    const QUrl profile = QUrl::fromLocalFile(QStringLiteral("/profiles/canon.icc"));
    const auto one = MVXPrintQualityCanon::initWithSubtypes({subtype(2, {300, 300}, {2400, 1200})}, profile);
    ASSERT_TRUE(one);
    EXPECT_FALSE(one->allowsFinestDetails());
    // With a single subtype, asking for finest details falls back to that subtype.
    EXPECT_EQ(one->inputResolutionForDetailSetting(true), QSizeF(300, 300));
    EXPECT_EQ(one->resolutionString(), QStringLiteral("2400 x 1200"));
    // The one profile answers for whatever ink set is named, even an empty name.
    EXPECT_EQ(one->iccProfileUrlForInkSetName(QStringLiteral("any")), profile);
    EXPECT_EQ(one->iccProfileUrlForInkSetName(QString()), profile);

    const auto two = MVXPrintQualityCanon::initWithSubtypes(
        {subtype(4, {300, 300}, {2400, 1200}), subtype(4, {600, 600}, {2400, 2400})}, QUrl());
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->allowsFinestDetails());
    EXPECT_EQ(two->inputResolutionForDetailSetting(false), QSizeF(300, 300));
    EXPECT_EQ(two->inputResolutionForDetailSetting(true), QSizeF(600, 600));
    EXPECT_EQ(two->subtypeForDetailSetting(true).outputResolution, QSizeF(2400, 2400));
    // The output resolution is the first subtype's.
    EXPECT_EQ(two->verticalOutputResolution(), 1200u);
    // Fractions are cut off, not rounded: 1200.9 reads back as 1200.
    two->setOutputResolution({1200.9, 1200.2});
    EXPECT_EQ(two->horizontalOutputResolution(), 1200u);
}

TEST(MVXPrintQualityCanon, WithoutSubtypesThereIsNoQuality)
{
    LogCapture log;
    // The failed precondition is logged once and reported as null.
    EXPECT_EQ(MVXPrintQualityCanon::initWithSubtypes({}, QUrl()), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("Invalid parameter not satisfying: subtypes.size() >= 1")), 1);
}
