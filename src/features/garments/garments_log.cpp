/*
 * Defines the logging category through which the garment code writes its lines.
 */
#include "features/garments/garments_log.h"

Q_LOGGING_CATEGORY(lcGarments, "valdrin.garments")
