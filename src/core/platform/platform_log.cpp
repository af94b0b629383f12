/*
 * Defines the log category that the platform adapters share.
 */
#include "core/platform/platform_log.h"

Q_LOGGING_CATEGORY(lcPlatform, "valdrin.core.platform")
