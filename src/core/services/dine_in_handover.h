#pragma once

#include "core/records/restaurant_table_ref.h"

#include <QString>

#include <qcoro/qcorotask.h>

// What the tables ask of the cart engine: the table and waiter an order screen starts with, and the
// hand-over of a table's order to checkout. The cart engine registers itself as this interface; the
// tables use it only while the engine exists, so they never create it.
class DineInHandover {
public:
    virtual ~DineInHandover() = default;

    struct TableOrder {
        QString orderId; // "" when the table holds no order yet
        QString tableNumber;
        QString staffName; // "" keeps the waiter the order screen has
        RestaurantTableRef table;
    };

    enum class HandOverResult {
        atCheckout,
        // The back office has no such order; the cart stays as it was.
        orderUnknown,
        // Its cart could not be read; the cart stays as it was.
        orderNotRead,
    };

    // The order screen starts with this table and waiter.
    virtual void prefillTable(const QString &tableNumber, const QString &staffName) = 0;
    // Opens the table's order in the cart, takes table and waiter over, sets dine-in up and shows
    // checkout; a table without an order keeps the cart's. Throws when the order screen closes on the
    // way.
    virtual QCoro::Task<HandOverResult> handOverTableOrder(TableOrder order) = 0;
};
