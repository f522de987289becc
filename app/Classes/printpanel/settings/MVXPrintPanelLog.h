#pragma once

#include <QLoggingCategory>

// The print settings, the print palette's choices and the print manager window log here.
Q_DECLARE_LOGGING_CATEGORY(lcPrintPanel)
