#pragma once

#include <QLoggingCategory>

// The order history's log lines ("valdrin.history"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcHistory)
