/*
 * Defines the one logging category that the order history's sources write to.
 */
#include "features/history/history_log.h"

Q_LOGGING_CATEGORY(lcHistory, "valdrin.history")
