/*
 * Checks how a slider maps knob positions to resolutions and scales, and how it colours them. The
 * position range falls into thirds that meet at 333 and 666: resolution falls from the maximum
 * through 400 and 200 to 72, while percent rises from 25 through 75 and 133 to 200. The tests read
 * values from positions, go back from values to positions, try the limits of the maximum, and then
 * compare warning colours by value and by rendered pixel.
 */
#include "widgets/controls/MVXPPISlider.h"

#include "Probes.h"

#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(MVXPPISliderTest, ReadsPositionsOnItsThreeThirds)
{
    MVXPPISlider slider;
    EXPECT_DOUBLE_EQ(slider.maxPPI(), 25000.0);
    EXPECT_EQ(slider.sliderMode(), MVXPPISlider::Resolution);
    slider.setMaxPPI(2880.0);
    struct Case
    {
        int position;
        double ppi, percent;
    };
    // Position 500 is 167 of 333 steps into the middle third: 400 - 200 * 167 / 333 = 299.7 and 75
    // + 58 * 167 / 333 = 104.1. The table is rounded to one decimal, hence the tolerance of 0.05.
    const Case cases[] = {
        {0, 2880.0, 25.0}, {333, 400.0, 75.0}, {500, 299.7, 104.1}, {666, 200.0, 133.0}, {1000, 72.0, 200.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        slider.setValue(c.position);
        EXPECT_NEAR(slider.currentPPI(), c.ppi, 0.05);
        EXPECT_NEAR(slider.currentPercent(), c.percent, 0.05);
    }
    // The ends are exact, not a third of 333 positions stretched over 334.
    slider.setValue(1000);
    EXPECT_DOUBLE_EQ(slider.currentPPI(), MVXPPISlider::minPPI());
    EXPECT_DOUBLE_EQ(slider.currentPercent(), MVXPPISlider::maxPercent());
}

TEST(MVXPPISliderTest, SettingAValuePutsTheKnobWhereItReadsBack)
{
    struct Case
    {
        const char *name;
        double maxPPI;
        bool percent;
        double value;
        int position;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Values out of range land on the nearer end, and NaN goes to 0 like the maximum. With a
    // maximum of 400, a value of 300 is halfway between 333 and 666, at 499.5, and is expected at
    // 500.
    const Case cases[] = {
        {"belowTheLowestResolution", 25000, false, 50, 1000},
        {"lowestResolution", 25000, false, 72, 1000},
        {"aboveTheMaximum", 25000, false, 30000, 0},
        {"theMaximum", 2880, false, 2880, 0},
        {"notANumber", 2880, false, nan, 0},
        {"maximumOf400At400", 400, false, 400, 0},
        {"maximumOf400At401", 400, false, 401, 0},
        {"maximumOf400At500", 400, false, 500, 0},
        {"maximumOf400At300", 400, false, 300, 500},
        {"belowTheSmallestScale", 25000, true, 10, 0},
        {"aboveTheLargestScale", 25000, true, 250, 1000},
        {"largestScale", 25000, true, 200, 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVXPPISlider slider;
        // The maximum comes first because the position of a resolution depends on it.
        slider.setMaxPPI(c.maxPPI);
        if (c.percent)
            slider.setCurrentPercent(c.value);
        else
            slider.setCurrentPPI(c.value);
        EXPECT_EQ(slider.value(), c.position);
    }

    // Every knob position comes back from the value it reads.
    for (const double maxPPI : {400.0, 410.0, 2880.0, 25000.0}) {
        // With a maximum of 400 the first third all reads 400, which goes to 0.
        const int first = maxPPI > 400.0 ? 0 : 334;
        // A maximum of 410 is the tight case: the first third spans only 10 PPI, about 0.03 for
        // each position, and neighbours must still come back as different positions. ASSERT stops
        // at the first mismatch instead of reporting up to a thousand.
        for (int position = first; position <= MVXPPISlider::positions; ++position) {
            ASSERT_EQ(MVXPPISlider::positionForPPI(MVXPPISlider::ppiForPosition(position, maxPPI), maxPPI), position)
                << "maximum " << maxPPI;
            ASSERT_EQ(MVXPPISlider::positionForPercent(MVXPPISlider::percentForPosition(position)), position);
        }
    }
}

TEST(MVXPPISliderTest, AMaximumBelow400Becomes410AndExactly400KeepsTheFirstThirdAt400)
{
    MVXPPISlider slider;
    const struct
    {
        double given, stored;
    } cases[] = {{300, 410}, {399.9, 410}, {400, 400}, {-1, 410}, {std::numeric_limits<double>::quiet_NaN(), 410}};
    // NaN needs a row of its own because it compares false with everything, so a plain "less than
    // 400" test would let it through. One slider takes all rows, so each stored value also
    // replaces the one before.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        slider.setMaxPPI(c.given);
        EXPECT_DOUBLE_EQ(slider.maxPPI(), c.stored);
    }
    slider.setMaxPPI(400);
    for (const int position : {0, 100, 333}) {
        slider.setValue(position);
        EXPECT_DOUBLE_EQ(slider.currentPPI(), 400.0) << position;
    }
}

TEST(MVXPPISliderTest, WarningColoursOfResolutionsAndScales)
{
    const QColor yellow(255, 255, 0), green(0, 255, 0), red(255, 0, 0);
    struct Case
    {
        MVXPPISlider::Mode mode;
        double value;
        QColor color;
    };
    // The limits belong to green: 200 and 400 as resolutions, 75 and 133 as percentages. Yellow
    // lies above the green range for resolutions but below it for percentages.
    const Case cases[] = {
        {MVXPPISlider::Resolution, 199, red},   {MVXPPISlider::Resolution, 200, green},
        {MVXPPISlider::Resolution, 400, green}, {MVXPPISlider::Resolution, 401, yellow},
        {MVXPPISlider::Percent, 74, yellow},    {MVXPPISlider::Percent, 75, green},
        {MVXPPISlider::Percent, 133, green},    {MVXPPISlider::Percent, 134, red},
    };
    MVXPPISlider slider;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.value);
        // colorForValue is given a bare number, so the mode has to be set first to tell it which
        // limits apply.
        slider.setSliderMode(c.mode);
        EXPECT_EQ(slider.colorForValue(c.value), c.color);
    }
}

TEST(MVXPPISliderTest, TheBarRunsFromYellowThroughGreenToRed)
{
    MVXPPISlider slider;
    slider.resize(300, 20);
    const int y = 10;
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = Qt::Horizontal;
    // Asks the style for the groove, because its margins, and with them the borders of the thirds,
    // depend on the style in use.
    const QRect track = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    // The knob keeps to the end away from the probes.
    slider.setValue(1000);
    QImage image = Probes::rendered(slider);
    EXPECT_TRUE(Probes::near(image.pixel(15, y), QColor(255, 255, 0))) << "high resolutions";
    EXPECT_TRUE(Probes::near(image.pixel(150, y), QColor(0, 255, 0))) << "the middle third";
    // Last pixel column of the middle third: a groove of 300 starting at 0 would give 0 + 200 - 1
    // = 199.
    const int endOfMiddle = track.left() + 2 * track.width() / 3 - 1;
    EXPECT_TRUE(Probes::near(image.pixel(endOfMiddle, y), QColor(0, 255, 0))) << "the whole middle third";
    // Moves the knob to the left end, since it would otherwise cover the probes on the right.
    slider.setValue(0);
    image = Probes::rendered(slider);
    EXPECT_TRUE(Probes::near(image.pixel(285, y), QColor(255, 0, 0))) << "low resolutions";
    // Pure green has no red in it, so a red channel above 100 shows that the blend towards red has
    // begun.
    EXPECT_GT(qRed(image.pixel(215, y)), 100) << "orange after the green";
    // The bar is 8 pixels high: above and below it the background shows.
    const QRgb background = slider.palette().color(QPalette::Window).rgb();
    EXPECT_TRUE(Probes::near(image.pixel(150, y - 6), background));
    EXPECT_TRUE(Probes::near(image.pixel(150, y + 6), background));
}
