#pragma once

#include <QObject>
#include <QString>

// The user's unit of length for display and input (inches or centimetres) and
// conversions between it and points, which the model stores. The unit is the
// user's choice when there is one, else what the current locale uses; it is
// chosen again when the user changes it and when the locale changes, and each
// time MVXCurrentLocaleDidChangeNotification is posted with the shared object
// as its object. GUI thread only.
class MVXMeasurementUtils : public QObject
{
    Q_OBJECT

public:
    // Unit codes as stored in the user defaults; any other code counts as inches.
    static constexpr int Inches = 0;
    static constexpr int Centimeters = 1;
    static constexpr double PointsPerInch = 72.0;
    static constexpr double CentimetersPerInch = 2.54;

    // The shared object, made on first use; it lives for the rest of the process.
    static MVXMeasurementUtils *instance();

    int measurementToUse() const { return _measurementToUse; }
    // Stores the user's choice, then chooses and announces the unit.
    void setMeasurementToUse(int unit);
    // "cm" or "in".
    QString measurementUnit() const;

    // Points to a length in the current unit, and back.
    double pixelsToUnits(double points) const { return points * _pointsToUnit; }
    double unitsToPixels(double length) const { return length * _unitToPoints; }
    // Points to a length in `unit`.
    double pixelsToMeasure(double points, int unit) const;
    // A length in the current unit to one in `unit`.
    double unitsToMeasure(double length, int unit) const;
    // A length in `unit` to one in the current unit.
    double unitsFromMeasure(double length, int unit) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MVXMeasurementUtils();
    void chooseUnitAndAnnounce();
    void chooseUnit();

    int _measurementToUse = Inches;
    double _pointsToUnit = 1.0 / 72.0;
    double _unitToPoints = 72.0;
};

inline const QString MVXPreferencesMeasurementToUse = QStringLiteral("MVXPreferencesMeasurementToUse");
inline const QString MVXCurrentLocaleDidChangeNotification = QStringLiteral("MVXCurrentLocaleDidChangeNotification");
