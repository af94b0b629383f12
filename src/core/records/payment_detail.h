#pragma once

#include "core/json_fields/json_fields.h"

#include <QList>
#include <QString>

// One payment of an order paid over several methods.
struct PaymentDetail {
    QString method;
    double amount = 0.0;

    // Raises json_fields::ReadError when the method is not text.
    static PaymentDetail fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;
    // The payments of an order record: "splitpayments", else "split_payments", else "payment_details";
    // empty when none is there. Raises when the value is not a list of objects.
    static QList<PaymentDetail> splitPaymentsOf(const json_fields::Json &record);

    bool operator==(const PaymentDetail &) const = default;
};
