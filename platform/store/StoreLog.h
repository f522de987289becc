#pragma once

#include <QLoggingCategory>

// Messages of the object store: refused values, ignored keys, damaged files.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
