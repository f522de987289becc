#pragma once

#include "epson/measurement/MVXAccelInterface.h"

#include <QLoggingCategory>

// Log of the measurement SDK layer and the proof runs.
Q_DECLARE_LOGGING_CATEGORY(lcAccel)

// `status`, logged with the name of the SDK call that gave it unless it is 0.
ACCEL_Status accelLogged(ACCEL_Status status, const char *call);
