#pragma once

#include <QLoggingCategory>

// The order path's log lines ("valdrin.order"); a line is built only while its level is on. Its debug
// level, off unless turned on (`QT_LOGGING_RULES="valdrin.order.debug=true"`), adds a line per
// catalogue page and the reply bodies it reads.
Q_DECLARE_LOGGING_CATEGORY(lcOrder)
