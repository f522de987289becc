/*
 * Defines the log category "folvio.epson" that the other Epson sources write to.
 */
#include "MVXEpsonLog.h"

Q_LOGGING_CATEGORY(lcEpson, "folvio.epson")
