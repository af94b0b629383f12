/*
 * Defines the logging category that the printing code writes to.
 */
#include "core/printing/printing_log.h"

Q_LOGGING_CATEGORY(lcPrinting, "valdrin.core.printing")
