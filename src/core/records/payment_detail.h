#pragma once

#include "core/utils/json_fields.h"

#include <QString>

// One payment of an order paid over several methods.
struct PaymentDetail {
    QString method;
    double amount = 0.0;

    // Raises json_fields::ReadError when the method is not text.
    static PaymentDetail fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    bool operator==(const PaymentDetail &) const = default;
};
