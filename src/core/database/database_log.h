#pragma once

#include <QLoggingCategory>

// The database's log lines ("valdrin.core.database"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcDatabase)
