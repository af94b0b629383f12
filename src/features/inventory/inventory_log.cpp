/*
 * Defines the logging category that the inventory's code writes its lines to.
 */
#include "features/inventory/inventory_log.h"

Q_LOGGING_CATEGORY(lcInventory, "valdrin.inventory")
