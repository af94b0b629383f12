/*
 * Holds the single definition of lcDatabase that linking needs; the header only declares it.
 */
#include "core/database/database_log.h"

Q_LOGGING_CATEGORY(lcDatabase, "valdrin.core.database")
