/*
 * Defines the logging category under the name that filter rules match.
 */
#include "core/utils/utils_log.h"

Q_LOGGING_CATEGORY(lcUtils, "valdrin.core.utils")
