/*
 * Checks the tags that stand for print sizes in both directions: from a frame to its tag and from
 * a tag to a size that fits a rectangle. The unit is shared state held by the measurement
 * singleton, so tests that depend on it call useUnit() before querying MVXCellUtils.
 */
#include "layout/geometry/MVXCellUtils.h"

#include "layout/geometry/MVXMeasurementUtils.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Units = MVXMeasurementUtils;

class MVXCellUtilsTest : public ::testing::Test
{
protected:
    // Choosing a unit writes to the user defaults, so the in-memory store has to be in place
    // before useUnit() runs.
    void SetUp() override { platform::UserDefaults::useInMemoryStandard(); }

    static void useUnit(int unit) { Units::instance()->setMeasurementToUse(unit); }
};

} // namespace

TEST_F(MVXCellUtilsTest, TagsFollowTheUnit)
{
    useUnit(Units::Inches);
    EXPECT_EQ(MVXCellUtils::tagsForCurrentLocale(), QList<int>({100, 3, 4, 5, 8}));
    useUnit(Units::Centimeters);
    EXPECT_EQ(MVXCellUtils::tagsForCurrentLocale(), QList<int>({100, 9, 10, 13, 20}));
}

TEST_F(MVXCellUtilsTest, SizeTagForFrame)
{
    // Frames are in points, 72 to the inch: 4x6 in is 288 x 432, while 10x15 cm is 283.46 x 425.2
    // and too far off to match. Tag 0 means the image's own size, tried before the presets and in
    // either orientation; -1 means no match. A 1.2 point difference still passes, 1.6 does not.
    const struct
    {
        const char *name;
        int unit;
        QSizeF frame;
        QSizeF image;
        int tag;
    } cases[] = {
        {"4x6", Units::Inches, {288.4, 432.2}, {1000, 800}, 4},
        {"4x6Landscape", Units::Inches, {432.2, 288.4}, {1000, 800}, 4},
        {"ownSizeFirstEitherWay", Units::Inches, {288.4, 432.2}, {431, 289}, 0},
        {"ownSizeWinsOverPreset", Units::Inches, {288, 432}, {288, 432}, 0},
        {"ownSizeTolerance", Units::Inches, {100, 200}, {101.6, 200}, -1},
        {"3.5x5", Units::Inches, {252, 360}, {10, 10}, 3},
        {"presetOfOtherUnit", Units::Inches, {283.46, 425.2}, {10, 10}, -1},
        {"10x15", Units::Centimeters, {283.46, 425.2}, {10, 10}, 10},
        {"4x6IsNot10x15", Units::Centimeters, {288, 432}, {10, 10}, -1},
        {"20x30", Units::Centimeters, {850.39, 566.93}, {10, 10}, 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        useUnit(c.unit);
        EXPECT_EQ(MVXCellUtils::sizeTagForFrameOriginalSize(QRectF(QPointF(5, 7), c.frame), c.image), c.tag);
    }
}

TEST_F(MVXCellUtilsTest, SizeForTagInRect)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const QSizeF portrait(800, 1000);
    const QSizeF landscape(1000, 800);
    // The rectangle is turned to suit the image, so 20x30 shrinks to 548 x 822 in both
    // orientations. On a roll the image's short side takes the width of 500. Tags of both unit
    // lists resolve here without a unit being set.
    const struct
    {
        const char *name;
        int tag;
        QSizeF image;
        QSizeF rect;
        QSizeF size;
    } cases[] = {
        {"4x6Portrait", 4, portrait, {575, 822}, {288, 432}},
        {"4x6Landscape", 4, landscape, {575, 822}, {432, 288}},
        {"4x6InLandscapeRect", 4, portrait, {822, 575}, {288, 432}},
        {"20x30Shrunk", 20, portrait, {575, 822}, {548, 822}},
        {"20x30ShrunkInLandscapeRect", 20, portrait, {822, 575}, {548, 822}},
        {"largestLandscape", 100, landscape, {575, 822}, {822, 575}},
        {"largestPortrait", 100, portrait, {575, 822}, {575, 822}},
        {"largestSquare", 100, {500, 500}, {575, 822}, {822, 575}},
        {"largestOnRollPortrait", 100, {1000, 1500}, {500, kInf}, {500, 750}},
        {"largestOnRollLandscape", 100, {1500, 1000}, {500, kInf}, {750, 500}},
        {"largestOnRollNoImageSize", 100, {0, 0}, {500, kInf}, {500, 500}},
        {"ownSize", 0, {300.7, 200.2}, {575, 822}, {300, 200}},
        {"ownSizeReduced", -1, {2000, 1000}, {575, 822}, {822, 411}},
        {"unknownTag", 42, {100, 50}, {575, 822}, {100, 50}},
        {"presetOnRoll", 10, portrait, {500, kInf}, {283, 425}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QSizeF size = MVXCellUtils::sizeForTagOriginalSizeInRect(c.tag, c.image, QRectF(QPointF(18, 18), c.rect));
        // QSizeF compares approximately, so the sides are checked one by one to prove that
        // fractions are cut off, as in 300.7 to 300.
        EXPECT_EQ(size.width(), c.size.width());
        EXPECT_EQ(size.height(), c.size.height());
    }
}
