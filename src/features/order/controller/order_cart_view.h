#pragma once

#include "features/order/models/product_model.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

// The cart engine's cart as the garment cart mirror reads it: its lines in the engine's own record,
// which is why this seam sits beside the engine and not in core. The engine registers itself as this
// interface; the mirror keeps its cart as it is when none is registered.
class OrderCartView {
public:
    virtual ~OrderCartView() = default;

    struct Snapshot {
        QList<ProductModel> lines;
        double total = 0;
        double subtotal = 0;
        double discount = 0;
        double deliveryCharge = 0;
        int count = 0;
        QString orderId;
    };

    // Reads the stored "current_order_id" and loads that order's cart as the cart on screen.
    virtual QCoro::Task<void> fetchAndSyncCart(bool force, bool skipRestore) = 0;
    virtual Snapshot cartSnapshot() const = 0;
};
