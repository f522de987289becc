/*
 * Logs failed SDK calls and passes their status through unchanged.
 */
#include "MVXAccelLog.h"

Q_LOGGING_CATEGORY(lcAccel, "folvio.epson.measurement")

ACCEL_Status accelLogged(ACCEL_Status status, const char *call)
{
    if (status != 0)
        qCWarning(lcAccel, "%s failed: 0x%x", call, status);
    return status;
}
