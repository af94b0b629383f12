/*
 * Gives the logging category declared in the header its one definition.
 */
#include "features/home/home_log.h"

Q_LOGGING_CATEGORY(lcHome, "valdrin.home")
