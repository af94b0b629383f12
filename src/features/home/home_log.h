#pragma once

#include <QLoggingCategory>

// The dashboard's log lines ("valdrin.home"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcHome)
