#pragma once

#include <QLoggingCategory>

// The HTTP client's log lines ("valdrin.api"); a line is built only while its level is on. Its info
// level gives one short line per request and reply; its debug level, off unless turned on
// (`QT_LOGGING_RULES="valdrin.api.debug=true"`), adds the headers and bodies, secrets masked.
Q_DECLARE_LOGGING_CATEGORY(lcApi)
