#pragma once

#include <QLoggingCategory>

// Log of the Canon printer languages: IVEC, CPCA and GARO jobs and the network probe.
Q_DECLARE_LOGGING_CATEGORY(lcCanon)
