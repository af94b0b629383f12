/*
 * Holds the single definition of the logging category that the header only declares.
 */
#include "features/report/report_log.h"

Q_LOGGING_CATEGORY(lcReport, "valdrin.report")
