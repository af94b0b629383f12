/*
 * Defines the services' log category, with debug lines off by default.
 */
#include "core/services/services_log.h"

Q_LOGGING_CATEGORY(lcServices, "valdrin.core.services", QtInfoMsg)
