#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/product_model.h"

#include <QList>
#include <QString>

#include <optional>

// The back-office cart of one order: its id, its rows as cart lines and its totals.
struct CartResponseModel {
    std::optional<QString> orderId;
    QList<ProductModel> cartItems;
    double subtotal = 0;
    double discount = 0;
    double deliveryAmount = 0;
    double totalPayable = 0;

    // Never raises: an unreadable row is logged and left out, the other rows and the totals still read.
    static CartResponseModel fromJson(const json_fields::Json &json);
    // One cart row as a cart line; raises json_fields::ReadError on a malformed row.
    static ProductModel lineFromJson(const json_fields::Json &row);
};
