/*
 * Defines the category object behind lcCanon, filtered under the name folvio.canon.
 */
#include "MVXCanonLog.h"

Q_LOGGING_CATEGORY(lcCanon, "folvio.canon")
