/*
 * Defines the logging category that the kit's sources write to.
 */
#include "kit/kit_log.h"

Q_LOGGING_CATEGORY(lcKit, "valdrin.kit")
