#pragma once

#include <QLoggingCategory>

// The long-lived services' log lines ("valdrin.core.services"); a line is built only while its level is
// on. Its debug level, off unless turned on, adds the reply bodies they read.
Q_DECLARE_LOGGING_CATEGORY(lcServices)
