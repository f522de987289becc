/*
 * Defines the logging category that the print panel's messages go through.
 */
#include "MVXPrintPanelLog.h"

Q_LOGGING_CATEGORY(lcPrintPanel, "folvio.printpanel")
