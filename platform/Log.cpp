/*
 * Defines the logging categories; the strings are the names that Qt's filter rules match.
 */
#include "Log.h"

Q_LOGGING_CATEGORY(lcFolvio, "folvio")
Q_LOGGING_CATEGORY(lcPlatform, "folvio.platform")
