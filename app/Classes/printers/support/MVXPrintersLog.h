#pragma once

#include <QLoggingCategory>

// Printer definitions, media, queues and discovery log here.
Q_DECLARE_LOGGING_CATEGORY(lcPrinters)
