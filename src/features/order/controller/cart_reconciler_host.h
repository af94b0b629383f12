#pragma once

#include "features/order/models/cart_response_model.h"

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

// What the reconciliation with the server cart needs of the cart engine it serves: the order id, the
// totals the server cart brings, the checkout lists and the notices.
class CartReconcilerHost {
public:
    virtual ~CartReconcilerHost() = default;

    // The back-office order of the open cart; "" means no server cart yet.
    virtual QString currentOrderId() const = 0;
    virtual void setCurrentOrderId(const QString &orderId) = 0;
    // The session store's "current_order_id"; currentOrderId when the read fails.
    virtual QCoro::Task<QString> _readCurrentOrderId() = 0;
    virtual QCoro::Task<void> _persistCurrentOrderId(QString orderId) = 0;
    // The order the sync queue works on: the open one, else the stored one; "" before the first add.
    virtual QCoro::Task<QString> syncOrderId() = 0;
    // The server cart's totals and count on screen; its lines are on screen already.
    virtual void showServerTotals(const CartResponseModel &cart) = 0;
    // Every catalogue card shows the cart's quantities anew.
    virtual void _restoreCartQuantities() = 0;
    // The order sources and pay modes, read again after a reconnect.
    virtual QCoro::Task<void> reloadCheckoutSources() = 0;
    // A notice at the bottom; only logged while no screen can show it.
    virtual void _showSafeSnackbar(const QString &title, const QString &message,
                                   const QColor &background) = 0;
};
