#pragma once

#include <QLoggingCategory>

// Log of the Epson halftone client, its records and the plug-in service link.
Q_DECLARE_LOGGING_CATEGORY(lcEpson)
