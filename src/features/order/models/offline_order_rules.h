#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/order_source_model.h"
#include "features/order/models/product_model.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

// How a sale kept on the device is written down for its replay: its lines, its checkout details in
// the shapes the replay sends them, and what the cashier is told.
class OfflineOrderRules {
public:
    // What checkout holds of the kept sale.
    struct Checkout {
        QString orderType;
        bool isTableOrder = false;
        QString deliveryAddress;
        // As typed; "" is no charge.
        QString deliveryAmount;
        QString takeAwayStaffName;
        QString staffName;
        QString tableNumber;
        QList<QPair<QString, double>> splitPayments;
        // The back-office order of the open cart; "" means none.
        QString openOrderId;
        QString paymentMethod;
        QString discountType;
        double discountValue = 0;
        // The store's sources, of which the one named orderType goes with the sale.
        QList<OrderSourceModel> sources;
    };

    // The offline_orders row of the sale. With `mayBePaidAs`, the back-office order whose payment got
    // no answer, which the replay asks about before it pays anything.
    static json_fields::Json rowOf(const Checkout &checkout, const QList<ProductModel> &lines,
                                   const QString &actionType, const QString &branchId,
                                   const std::optional<QString> &mayBePaidAs);
    // The translation key of the notice that says the sale was kept.
    static QString keptMessageOf(const QString &actionType, bool mayBePaid);
};
