/*
 * Exercises the unit singleton along its two inputs, the system locale and the user's stored
 * choice, and then its conversions. The fixture replaces the defaults store and the default
 * locale, and listens for the notification that reports a unit or locale change. Because the
 * singleton outlives each test, the order of the fixture's steps decides what state a test begins
 * with.
 */
#include "layout/geometry/MVXMeasurementUtils.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using platform::UserDefaults;

namespace {

// Each test starts without a stored unit in a metric locale and counts the
// unit announcements.
class MVXMeasurementUtilsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The store is emptied before the locale changes, so that the singleton finds no earlier
        // choice when it reacts. The observer is added last, which keeps this first locale change
        // out of the count.
        UserDefaults::useInMemoryStandard();
        units = MVXMeasurementUtils::instance();
        changeLocale(QLocale(QLocale::German, QLocale::Germany));
        platform::NotificationCenter::defaultCenter().addObserver(
            &observer, MVXCurrentLocaleDidChangeNotification, nullptr, [this](const platform::Notification &n) {
                ++announcements;
                EXPECT_EQ(n.object, units);
            });
    }

    // This sends one more announcement, which is harmless to the callback because the fixture's
    // members are still alive during TearDown.
    void TearDown() override { changeLocale(savedLocale); }

    // What the system does when the user picks another region.
    static void changeLocale(const QLocale &locale)
    {
        // The default must be replaced before the event goes out, since setDefault() itself sends
        // none and the handler needs to find the new locale. sendEvent() delivers synchronously,
        // so callers can check the result at once.
        QLocale::setDefault(locale);
        QEvent event(QEvent::LocaleChange);
        QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
    }

    // Default construction copies the locale in force before SetUp replaces it.
    const QLocale savedLocale;
    MVXMeasurementUtils *units = nullptr;
    QObject observer;
    int announcements = 0;
};

} // namespace

TEST_F(MVXMeasurementUtilsTest, UnitFollowsTheLocaleUntilTheUserChooses)
{
    EXPECT_EQ(units->measurementToUse(), MVXMeasurementUtils::Centimeters);
    EXPECT_EQ(units->measurementUnit(), "cm");
    EXPECT_DOUBLE_EQ(units->pixelsToUnits(72), 2.54);

    changeLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(units->measurementUnit(), "in");
    // QLocale reports a separate imperial system for the United Kingdom, so centimetres here show
    // that only the US system may select inches among the locales tried.
    changeLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(units->measurementUnit(), "cm");
    EXPECT_EQ(announcements, 2);

    units->setMeasurementToUse(MVXMeasurementUtils::Inches);
    EXPECT_EQ(units->measurementToUse(), MVXMeasurementUtils::Inches);
    EXPECT_EQ(units->measurementUnit(), "in");
    EXPECT_DOUBLE_EQ(units->pixelsToUnits(72), 1.0);
    // Inches is stored as 0, so a stored zero must be told apart from a missing value; otherwise
    // the choice would be lost at the next locale change.
    EXPECT_EQ(UserDefaults::standard().value(MVXPreferencesMeasurementToUse), 0);
    EXPECT_EQ(announcements, 3);

    // The user's choice outlives locale changes, which are still announced.
    changeLocale(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(units->measurementUnit(), "in");
    EXPECT_EQ(announcements, 4);

    // Events sent to other objects are not locale changes of the system.
    UserDefaults::standard().remove(MVXPreferencesMeasurementToUse);
    QObject widget;
    QEvent event(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&widget, &event);
    EXPECT_EQ(announcements, 4);
    // With the choice removed and a French locale active, handling the event would have switched
    // the unit to centimetres. Still reading "in" shows that it was ignored.
    EXPECT_EQ(units->measurementUnit(), "in");
}

TEST_F(MVXMeasurementUtilsTest, Conversions)
{
    using Units = MVXMeasurementUtils;
    // Pixels are points here, 72 to the inch, so one centimetre is 72 / 2.54 = 28.346. The current
    // unit is one end of the unitsToMeasure() and unitsFromMeasure() conversions, and the measure
    // argument is the other.
    const struct
    {
        const char *name;
        int unit;
        std::function<double(const Units &)> convert;
        double expected;
    } cases[] = {
        {"inPointsToUnits", Units::Inches, [](const Units &u) { return u.pixelsToUnits(36); }, 0.5},
        {"inUnitsToPoints", Units::Inches, [](const Units &u) { return u.unitsToPixels(2); }, 144},
        {"cmPointsToUnits", Units::Centimeters, [](const Units &u) { return u.pixelsToUnits(72); }, 2.54},
        {"cmUnitsToPoints", Units::Centimeters, [](const Units &u) { return u.unitsToPixels(1); }, 28.346456692913385},
        {"pointsToCm", Units::Inches, [](const Units &u) { return u.pixelsToMeasure(72, Units::Centimeters); }, 2.54},
        {"pointsToIn", Units::Centimeters, [](const Units &u) { return u.pixelsToMeasure(72, Units::Inches); }, 1},
        {"inToCm", Units::Inches, [](const Units &u) { return u.unitsToMeasure(10, Units::Centimeters); }, 25.4},
        {"inToIn", Units::Inches, [](const Units &u) { return u.unitsToMeasure(10, Units::Inches); }, 10},
        {"cmToIn", Units::Centimeters, [](const Units &u) { return u.unitsToMeasure(25.4, Units::Inches); }, 10},
        {"fromCmToIn", Units::Inches, [](const Units &u) { return u.unitsFromMeasure(25.4, Units::Centimeters); }, 10},
        {"fromInToCm", Units::Centimeters, [](const Units &u) { return u.unitsFromMeasure(10, Units::Inches); }, 25.4},
        {"fromCmToCm", Units::Centimeters, [](const Units &u) { return u.unitsFromMeasure(3, Units::Centimeters); }, 3},
        // Unknown codes count as inches everywhere.
        {"fromUnknownToIn", Units::Inches, [](const Units &u) { return u.unitsFromMeasure(10, 7); }, 10},
        {"fromUnknownToCm", Units::Centimeters, [](const Units &u) { return u.unitsFromMeasure(10, 7); }, 25.4},
        {"pointsToUnknown", Units::Centimeters, [](const Units &u) { return u.pixelsToMeasure(72, 7); }, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The row's unit has to be set before its lambda runs, because the lambda reads it from
        // the shared instance.
        units->setMeasurementToUse(c.unit);
        EXPECT_DOUBLE_EQ(c.convert(*units), c.expected);
    }
}

TEST_F(MVXMeasurementUtilsTest, UnknownStoredUnitCountsAsInches)
{
    units->setMeasurementToUse(7);
    // The store keeps the raw 7; the fallback to inches happens on reading.
    EXPECT_EQ(UserDefaults::standard().value(MVXPreferencesMeasurementToUse), 7);
    EXPECT_EQ(units->measurementToUse(), MVXMeasurementUtils::Inches);
    EXPECT_EQ(units->measurementUnit(), "in");
    EXPECT_DOUBLE_EQ(units->unitsToPixels(1), 72);
}
