#pragma once

#include "core/records/restaurant_table_ref.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// What the cart engine asks of the table cart: the table handed over to the order screen for checkout,
// the table opened in the table cart, and freeing a table once its order is placed. The tables feature
// registers the implementation; the cart engine finds it with
// `kit::Registry::findImplementation<TableCartAccess>()` and treats its absence as no table.
class TableCartAccess {
public:
    virtual ~TableCartAccess() = default;
    virtual std::optional<RestaurantTableRef> handedOverTable() const = 0;
    virtual void clearHandedOverTable() = 0;
    virtual std::optional<RestaurantTableRef> openedTable() const = 0;
    // Completes and frees the order's table without a notice; never raises.
    virtual QCoro::Task<void> releaseTableForOrder(QString orderId, QString tableNumber) = 0;
};
