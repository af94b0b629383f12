/*
 * Defines the order log category, with info as its lowest default level.
 */
#include "features/order/order_log.h"

Q_LOGGING_CATEGORY(lcOrder, "valdrin.order", QtInfoMsg)
