#include "MVXAccelLog.h"

Q_LOGGING_CATEGORY(lcAccel, "folvio.epson.measurement")
