#pragma once

#include "features/order/controller/pending_cart_sync_op.h"
#include "features/order/models/product_model.h"

// The operation that records the line's state after an edit: its variation, add-ons and note travel
// with it, so a line not yet on the back office is created as the line it is.
PendingCartSyncOp lineSyncOp(const ProductModel &line, qint64 lineKey, CartSyncActionType action,
                             qint64 quantity, bool withBarcode);
