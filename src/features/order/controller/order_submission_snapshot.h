#pragma once

#include "core/json_fields/json_fields.h"
#include "core/records/payment_detail.h"

#include <QList>
#include <QString>

// What a submission keeps of the order before the cart is emptied, for its receipt.
struct OrderSubmissionSnapshot {
    QString orderType;
    QString staff;
    QString table;
    QString orderId;
    // Receipt lines under the order-details keys, in cart order.
    json_fields::Json lines = json_fields::Json::array();
    double subtotal = 0;
    double discount = 0;
    double total = 0;
    QString payment;
    QString deliveryAddress;
    double deliveryAmount = 0;
    QList<PaymentDetail> splitPayments;
    QString userName;
    bool isDraft = false;
    bool isParkOrder = false;
};
