/*
 * Keeps the current unit and its two conversion factors in one shared object. A stored choice wins
 * over the locale. Both a new choice and a locale change go through chooseUnitAndAnnounce(), which
 * updates the unit and factors before posting, so observers already read the new values.
 */
#include "MVXMeasurementUtils.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>

namespace {

int knownUnit(int unit)
{
    return unit == MVXMeasurementUtils::Centimeters ? MVXMeasurementUtils::Centimeters : MVXMeasurementUtils::Inches;
}

// Only the US customary system counts as not metric: British locales measure
// paper and prints in centimetres.
bool localeUsesMetricSystem()
{
    return QLocale().measurementSystem() != QLocale::ImperialUSSystem;
}

} // namespace

MVXMeasurementUtils *MVXMeasurementUtils::instance()
{
    // Never deleted, so the pointer stays usable during static destruction.
    static MVXMeasurementUtils *shared = new MVXMeasurementUtils;
    return shared;
}

MVXMeasurementUtils::MVXMeasurementUtils()
{
    chooseUnit();
    // The system announces a new locale to the application object.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

void MVXMeasurementUtils::setMeasurementToUse(int unit)
{
    // Stored before choosing, because chooseUnit() reads the unit back from the defaults. The code
    // is stored as given and interpreted on reading.
    platform::UserDefaults::standard().setValue(MVXPreferencesMeasurementToUse, unit);
    chooseUnitAndAnnounce();
}

QString MVXMeasurementUtils::measurementUnit() const
{
    return _measurementToUse == Centimeters ? QStringLiteral("cm") : QStringLiteral("in");
}

double MVXMeasurementUtils::pixelsToMeasure(double points, int unit) const
{
    // Does not depend on the current unit: 72 points are 2.54 cm or 1 in.
    return knownUnit(unit) == Centimeters ? points * CentimetersPerInch / PointsPerInch : points / PointsPerInch;
}

double MVXMeasurementUtils::unitsToMeasure(double length, int unit) const
{
    if (knownUnit(unit) == _measurementToUse)
        return length;
    return pixelsToMeasure(unitsToPixels(length), unit);
}

double MVXMeasurementUtils::unitsFromMeasure(double length, int unit) const
{
    if (knownUnit(unit) == _measurementToUse)
        return length;
    // With only two units, a `unit` that differs from the current one settles both: centimetres
    // here mean the current unit is inches, so 2.54 becomes 1.
    return knownUnit(unit) == Centimeters ? length / CentimetersPerInch : length * CentimetersPerInch;
}

bool MVXMeasurementUtils::eventFilter(QObject *watched, QEvent *event)
{
    // A filter on the application object also sees events of other objects; checking the receiver
    // keeps a locale change from being announced again for each of them.
    if (event->type() == QEvent::LocaleChange && watched == QCoreApplication::instance())
        chooseUnitAndAnnounce();
    return QObject::eventFilter(watched, event);
}

void MVXMeasurementUtils::chooseUnitAndAnnounce()
{
    chooseUnit();
    platform::NotificationCenter::defaultCenter().post(MVXCurrentLocaleDidChangeNotification, this);
}

void MVXMeasurementUtils::chooseUnit()
{
    const QVariant chosen = platform::UserDefaults::standard().value(MVXPreferencesMeasurementToUse);
    if (chosen.isValid())
        _measurementToUse = knownUnit(chosen.toInt());
    else
        _measurementToUse = localeUsesMetricSystem() ? Centimeters : Inches;

    // The factors must change together with the unit, since the inline conversions use them
    // without looking at it.
    if (_measurementToUse == Centimeters) {
        _pointsToUnit = CentimetersPerInch / PointsPerInch;
        _unitToPoints = PointsPerInch / CentimetersPerInch;
    } else {
        _pointsToUnit = 1.0 / PointsPerInch;
        _unitToPoints = PointsPerInch;
    }
}
