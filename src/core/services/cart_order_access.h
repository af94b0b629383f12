#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

// What order history asks of the cart engine: the server order open in the cart, and loading the
// stored current order into the cart after a draft was restored. The cart engine's controller lives in
// a feature that history reaches only through core; it registers itself as this interface, and callers
// treat its absence as no open order.
class CartOrderAccess {
public:
    virtual ~CartOrderAccess() = default;
    // "" when the cart holds no server order.
    virtual QString currentOrderId() const = 0;
    // Reads the stored "current_order_id" and loads that order's cart as the cart on screen.
    virtual QCoro::Task<void> fetchAndSyncCart(bool force, bool skipRestore) = 0;
    // `onChange` runs after the open order changes, for as long as `receiver` lives.
    virtual QMetaObject::Connection observeCurrentOrderId(QObject *receiver,
                                                          std::function<void()> onChange) = 0;
};
