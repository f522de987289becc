/*
 * Defines the logging category under which printer code writes its messages.
 */
#include "MVXPrintersLog.h"

Q_LOGGING_CATEGORY(lcPrinters, "folvio.printers")
