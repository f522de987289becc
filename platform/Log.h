#pragma once

#include <QLoggingCategory>

// One logging category per layer; messages go through Qt's message handler so
// tests can capture them (see tests/support/LogCapture.h).
Q_DECLARE_LOGGING_CATEGORY(lcFolvio)
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
