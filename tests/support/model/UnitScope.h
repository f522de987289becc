#pragma once

#include "layout/geometry/MVXMeasurementUtils.h"

// Makes `unit` (MVXMeasurementUtils::Inches or Centimeters) the user's unit
// for as long as it lives, then puts the unit before it back.
class UnitScope
{
public:
    explicit UnitScope(int unit) : _saved(MVXMeasurementUtils::instance()->measurementToUse())
    {
        MVXMeasurementUtils::instance()->setMeasurementToUse(unit);
    }
    ~UnitScope() { MVXMeasurementUtils::instance()->setMeasurementToUse(_saved); }
    UnitScope(const UnitScope &) = delete;
    UnitScope &operator=(const UnitScope &) = delete;

private:
    int _saved;
};
