#pragma once

#include <QLoggingCategory>

// The order path's log lines ("valdrin.order"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcOrder)
