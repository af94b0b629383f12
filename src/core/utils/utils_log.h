#pragma once

#include <QLoggingCategory>

// The session store's and utilities' log lines ("valdrin.core.utils"); a line is built only while its level
// is on.
Q_DECLARE_LOGGING_CATEGORY(lcUtils)
