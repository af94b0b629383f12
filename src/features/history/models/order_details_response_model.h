#pragma once

#include "core/records/payment_detail.h"
#include "features/history/models/order_details_item_model.h"

#include <QList>
#include <QString>

#include <optional>

// A past order's details, as the back office answers "getorderdetails".
struct OrderDetailsResponseModel {
    QString orderId = QStringLiteral("0");
    QString createdAt;
    double subtotal = 0.0;
    double discount = 0.0;
    double deliveryAmount = 0.0;
    double refundTotal = 0.0;
    double totalAmount = 0.0;
    QString staffName;
    QString tableNo;
    QString orderType;
    std::optional<QString> orderNotes;
    QList<PaymentDetail> splitPayments;
    QList<OrderDetailsItemModel> items;

    // Raises json_fields::ReadError when "status" is there and not an integer, "discount_type" is there
    // and not text, a text field holds another kind, or a list is not a list of objects.
    static OrderDetailsResponseModel fromJson(const json_fields::Json &json);

    bool operator==(const OrderDetailsResponseModel &) const = default;
};
