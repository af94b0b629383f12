#pragma once

#include <QLoggingCategory>

// The kit's log lines ("valdrin.kit"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcKit)
