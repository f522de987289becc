/*
 * Defines the logging category that the object store's messages go through.
 */
#include "StoreLog.h"

Q_LOGGING_CATEGORY(lcStore, "folvio.store")
