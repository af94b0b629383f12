/*
 * Defines the API log category, which starts at info level.
 */
#include "core/services/api/api_log.h"

Q_LOGGING_CATEGORY(lcApi, "valdrin.api", QtInfoMsg)
