#pragma once

#include <QLoggingCategory>

// The receipt chain's log lines ("valdrin.core.printing"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcPrinting)
