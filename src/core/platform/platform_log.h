#pragma once

#include <QLoggingCategory>

// The platform adapters' log lines ("valdrin.core.platform"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
