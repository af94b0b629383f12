#pragma once

#include <QLoggingCategory>

// Sign-in's log lines ("valdrin.login"); a line is built only while its level is on.
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
