#pragma once

#include <QLoggingCategory>

// Log of the measurement SDK layer and the proof runs.
Q_DECLARE_LOGGING_CATEGORY(lcAccel)
