#pragma once

#include <QLoggingCategory>

// The shared QML parts' and dialogs' log lines ("valdrin.core.widgets"); a line is built only while its level
// is on.
Q_DECLARE_LOGGING_CATEGORY(lcWidgets)
