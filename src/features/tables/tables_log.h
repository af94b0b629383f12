#pragma once

#include <QLoggingCategory>

// The tables feature's log lines ("valdrin.tables"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcTables)
