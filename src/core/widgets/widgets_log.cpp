/*
 * Defines the logging category that the shared widgets' messages go through.
 */
#include "core/widgets/widgets_log.h"

Q_LOGGING_CATEGORY(lcWidgets, "valdrin.core.widgets")
