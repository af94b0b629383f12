#pragma once

#include <QLoggingCategory>

// The reports' log lines ("valdrin.report"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcReport)
