/*
 * Defines the logging category that the sign-in code writes to.
 */
#include "features/login/login_log.h"

Q_LOGGING_CATEGORY(lcLogin, "valdrin.login")
