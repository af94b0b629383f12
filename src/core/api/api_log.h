#pragma once

#include <QLoggingCategory>

// The HTTP client's log lines ("valdrin.api"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcApi)
