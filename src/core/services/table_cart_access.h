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
    // The cart now holds `orderId` ("" for none): a hand-over belongs to one order, the table's, or
    // for a table without one the cart's when it was handed over, else the first the cart opens
    // after; any other order ends it. True when this ended a hand-over.
    virtual bool cartOrderChanged(const QString &orderId) = 0;
    virtual std::optional<RestaurantTableRef> openedTable() const = 0;
    // Completes and frees the table of the order the cart held at its submission, without a notice;
    // never raises.
    virtual QCoro::Task<void> releaseTableForOrder(QString orderId, QString tableNumber) = 0;
};
