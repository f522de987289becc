/*
 * Checks which page sizes get a tile in the start wizard, and the title, value, state and pictures
 * of size and quality tiles. Many size tests pass the lookup of an ImageLog, which records each
 * name asked for and answers with a plain picture, so that the choice of tiles is tested apart
 * from the image files. Other tests then look up the application's own pictures by the same naming
 * scheme.
 */
#include "layout/geometry/MVXMeasurementUtils.h"
#include "layout/geometry/MVXPageSize.h"
#include "printers/qualities/MVXPrintQuality.h"
#include "shell/wizard/MVXWizardQualityModel.h"
#include "shell/wizard/MVXWizardSizeModel.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

constexpr double kMmPerInch = 25.4;

// Sides are in millimetres, width first; the order matters, as A4 turned to 297 × 210 gets no tile
// below.
std::shared_ptr<MVXPageSize> sheetMm(double width, double height, const QString &region = QStringLiteral("europe"))
{
    return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithDictionary(
        {{"name", QStringLiteral("sheet")}, {"width", width}, {"height", height}, {"region", region}}));
}

// Takes inches but hands on millimetres: 10 becomes 254.
std::shared_ptr<MVXPageSize> rollInches(double width)
{
    return std::shared_ptr<MVXPageSize>(MVXPageSize::initWithRollWidthCustom(width * kMmPerInch, false));
}

// Image names asked for, answered by a picture unless listed as missing.
struct ImageLog
{
    // Names in the order asked, those listed as missing included.
    QStringList asked;
    QSet<QString> missing;

    // The function returned refers to this log, which must outlive it.
    MVXWizardSizeModel::ImageLookup lookup()
    {
        return [this](const QString &name) {
            asked << name;
            if (missing.contains(name))
                return QImage();
            // A new QImage has undefined pixels, hence the fill; the tests only need it not to be
            // null.
            QImage image(4, 4, QImage::Format_ARGB32);
            image.fill(Qt::red);
            return image;
        };
    }
};

} // namespace

TEST(WizardSizeTiles, GoToTheSizesOfTheTableOnly)
{
    constexpr int cm = MVXMeasurementUtils::Centimeters;
    constexpr int in = MVXMeasurementUtils::Inches;
    // Roll widths match within a hair: 8.00005 inches is 0.00127 mm off and passes, 8.001 is
    // 0.0254 mm off and does not. Sheets are matched more loosely, since both 203 and 203.2 mm
    // count as 8 inches. Rolls get their tile in either unit, as the 10 inch roll does under
    // centimetres, while A sizes need centimetres and inch sheets need inches.
    const struct
    {
        const char *name;
        std::shared_ptr<MVXPageSize> size;
        // Decides by itself whether the size is looked up as a roll: an 8 inch roll passed with
        // false gets no tile.
        bool isRoll;
        int unit;
        const char *title; // nullptr: no tile
        // The end of the picture's name. It can say more than the title: 8 × 10 is titled 8" but
        // pictured by 8x10.
        const char *key;
    } cases[] = {
        {"rollHairOff8in", rollInches(8.00005), true, in, "8\"", "roll-8in"},
        {"roll10in", rollInches(10), true, cm, "10\"", "roll-10in"},
        {"roll16in", rollInches(16), true, in, "16\"", "roll-16in"},
        {"roll12in", rollInches(12), true, in, nullptr, nullptr},
        {"rollOffByMore", rollInches(8.001), true, in, nullptr, nullptr},
        {"a4ForCentimetres", sheetMm(210, 297), false, cm, "A4", "a4"},
        {"a4ForInches", sheetMm(210, 297), false, in, nullptr, nullptr},
        {"a2ForCentimetres", sheetMm(420, 594), false, cm, "A2", "a2"},
        {"eightByTenForInches", sheetMm(203, 254, QStringLiteral("us")), false, in, "8\"", "8x10"},
        {"eightByTenOfThePageSizeTable", sheetMm(203.2, 254, QStringLiteral("us")), false, in, "8\"", "8x10"},
        {"elevenByFourteenOfThePageSizeTable", sheetMm(279.4, 355.6, QStringLiteral("us")), false, in, "11\"", "11x14"},
        {"letterIsNoEightByTen", sheetMm(215.9, 279.4, QStringLiteral("us")), false, in, nullptr, nullptr},
        {"eightByTenForCentimetres", sheetMm(203, 254, QStringLiteral("us")), false, cm, nullptr, nullptr},
        {"sixteenByTwenty", sheetMm(406, 508, QStringLiteral("us")), false, in, "16\"", "16x20"},
        {"landscapeA4", sheetMm(297, 210), false, cm, nullptr, nullptr},
        {"aRollWidthAsSheet", rollInches(8), false, in, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log for each case, so that names from earlier ones don't pile up in `asked`.
        ImageLog images;
        const auto tile = MVXWizardSizeModel::initWithSizeIsRoll(c.size, c.isRoll, c.unit, images.lookup());
        if (!c.title) {
            EXPECT_EQ(tile, nullptr);
            continue;
        }
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->title(), QString::fromLatin1(c.title));
        // Compares pointers: the tile hands back the very page size it was given.
        EXPECT_EQ(tile->value(), c.size);
        EXPECT_TRUE(tile->isEnabled());
        const QString picture = QStringLiteral("wizard-icon-") + QLatin1String(c.key);
        // Each picture is asked for once, the plain one before the active one.
        EXPECT_EQ(images.asked, QStringList({picture, picture + QStringLiteral("-active")}));
        EXPECT_FALSE(tile->thumbnail().isNull());
        EXPECT_FALSE(tile->activeThumbnail().isNull());
    }
}

TEST(WizardSizeTiles, NeedBothPictures)
{
    // Each pass leaves out one picture of the pair while the other is still answered.
    for (const char *missing : {"wizard-icon-8x10", "wizard-icon-8x10-active"}) {
        SCOPED_TRACE(missing);
        ImageLog images;
        images.missing.insert(QString::fromLatin1(missing));
        EXPECT_EQ(MVXWizardSizeModel::initWithSizeIsRoll(sheetMm(203, 254), false, MVXMeasurementUtils::Inches,
                                                         images.lookup()),
                  nullptr);
    }
}

TEST(WizardSizeTiles, AreEqualWhenTheirPageSizesAre)
{
    const auto a4 = MVXWizardSizeModel::initWithSizeIsRoll(sheetMm(210, 297), false, MVXMeasurementUtils::Centimeters);
    // A separate page size object with the same sides, so equality cannot rest on the pointer.
    const auto otherA4 =
        MVXWizardSizeModel::initWithSizeIsRoll(sheetMm(210, 297), false, MVXMeasurementUtils::Centimeters);
    const auto a3 = MVXWizardSizeModel::initWithSizeIsRoll(sheetMm(297, 420), false, MVXMeasurementUtils::Centimeters);
    ASSERT_TRUE(a4 && otherA4 && a3);
    EXPECT_TRUE(a4->isEqual(*otherA4));
    EXPECT_FALSE(a4->isEqual(*a3));
    // A placeholder with the same title has no page size and so is not equal.
    EXPECT_FALSE(a4->isEqual(*MVXWizardSizeModel::dummySizeWithName(QStringLiteral("A4"))));
}

TEST(WizardSizeTiles, PlaceholdersAreDisabledAndPicturedByTheirName)
{
    ImageLog images;
    const auto tile = MVXWizardSizeModel::dummySizeWithName(QStringLiteral("A3"), images.lookup());
    EXPECT_EQ(tile->title(), QStringLiteral("A3"));
    EXPECT_EQ(tile->value(), nullptr);
    EXPECT_FALSE(tile->isEnabled());
    // The name is put in lower case for the picture, and no active one is asked for, since a
    // disabled tile is never the chosen one.
    EXPECT_EQ(images.asked, QStringList{QStringLiteral("wizard-icon-a3")});
    EXPECT_TRUE(tile->activeThumbnail().isNull());
}

TEST(WizardSizeTiles, EveryTilePictureOfTheApplicationExists)
{
    // An ImageLog answers to any name, so tests using it would pass without these files. A size
    // added to the table needs its key here too.
    for (const char *key : {"roll-8in", "roll-10in", "roll-16in", "a4", "a3", "a2", "8x10", "11x14", "16x20"}) {
        SCOPED_TRACE(key);
        const QString name = QStringLiteral("wizard-icon-") + QLatin1String(key);
        EXPECT_FALSE(MVXWizardSizeModel::applicationImage(name).isNull());
        EXPECT_FALSE(MVXWizardSizeModel::applicationImage(name + QStringLiteral("-active")).isNull());
    }
}

TEST(WizardQualityTiles, PlaceholderIsADisabledEpsonQualityWithItsPicture)
{
    const auto tile = MVXWizardQualityModel::dummyQualityWithName(QStringLiteral("draft"));
    EXPECT_FALSE(tile->isEnabled());
    ASSERT_NE(tile->value(), nullptr);
    // The name passed in lower case finds the quality called Draft.
    EXPECT_EQ(tile->value()->name(), QStringLiteral("Draft"));
    EXPECT_EQ(tile->title(), tile->value()->localizedName());
    EXPECT_EQ(tile->thumbnail(), MVXWizardSizeModel::applicationImage(QStringLiteral("wizard_quality_draft")));
    // Two null images compare equal, so the line above would also pass if the picture were absent.
    EXPECT_FALSE(tile->thumbnail().isNull());
}
