#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/order_source_model.h"
#include "features/order/models/pay_mode_model.h"

#include <QList>

// The payment methods and order sources of checkout, in the order received.
struct CheckoutSourcesResponse {
    QList<PayModeModel> orderspaymode;
    QList<OrderSourceModel> ordersource;

    // `data` is the "data" object of the reply; a missing list is empty. Raises json_fields::ReadError
    // when `data` is no object, a list is no list or an element no object.
    static CheckoutSourcesResponse fromJson(const json_fields::Json &data);

    bool operator==(const CheckoutSourcesResponse &) const = default;
};
