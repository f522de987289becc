#pragma once

#include "MVXEpsonKeyTables.h"

#include <QString>

// The keys of the print-info, colour-info, media-options and job-data
// dictionaries that callers hand to MVXEpsonHTM, and the protocol keys of the
// plug-in service, as strings of the application.
#define MVX_KEY_QSTRING(name) inline const QString name = QStringLiteral(#name);
MVX_EPSON_KEYS(MVX_KEY_QSTRING)
MVX_XPC_KEYS(MVX_KEY_QSTRING)
#undef MVX_KEY_QSTRING
