/*
 * Gives the header's lcTables declaration its single definition for linking.
 */
#include "features/tables/tables_log.h"

Q_LOGGING_CATEGORY(lcTables, "valdrin.tables")
