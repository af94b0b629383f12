#pragma once

#include "features/order/models/order_source_model.h"
#include "features/order/models/pay_mode_model.h"

#include <QList>
#include <QString>

// What checkout decides from its own values alone: which source an order goes with, which sources
// ask for details first, how a table is named, and what a discount takes off the subtotal.
class CheckoutRules {
public:
    // The back office's order_by codes of the sources whose details checkout sends.
    static constexpr qint64 dineInCode = 6;
    static constexpr qint64 takeAwayCode = 7;
    static constexpr qint64 deliveryCode = 8;
    // Sent with empty delivery details to take them off the order.
    static constexpr qint64 deliveryClearedCode = 1;

    // The built-in dine-in source, for stores without one of their own.
    static OrderSourceModel builtInDineInSource();
    // The store's dine-in source (by name or code), else the built-in one.
    static OrderSourceModel dineInSourceOf(const QList<OrderSourceModel> &sources);
    // Dine-in, delivery and take-away ask for their details before the order is sent.
    static bool requiresDetailsForm(const OrderSourceModel &source);
    // The source named `orderType` says whether it is online; without that word, the known online
    // channels are told by name.
    static bool isOnlineOrderType(const QString &orderType, const QList<OrderSourceModel> &sources);
    // "" for a blank name; a name that already says it is a table stays as it is, else `prefix` leads.
    static QString tableLabel(const QString &name, const QString &prefix);
    // A percentage of the subtotal or a plain amount, never below 0 nor above the subtotal.
    static double discountAmount(const QString &type, double value, double subtotal);
    // Any part of a discount is set.
    static bool hasDiscount(double amount, double value, const QString &type);
    // The pay mode that stands for a split payment, "split" when the store lists none.
    static QString splitMethodOf(const QList<PayModeModel> &modes);
};
