#pragma once

#include <QLoggingCategory>

// The long-lived services' log lines ("valdrin.core.services"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcServices)
