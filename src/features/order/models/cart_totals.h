#pragma once

#include "features/order/models/product_model.h"

#include <QList>

// The cart's figures after an edit made on the device: each line's price times its quantity plus its
// chosen add-ons. A discount larger than the subtotal, or on an empty cart, is dropped; a delivery
// charge counts only on a delivery order with something in it; the total is never below 0.
struct CartTotals {
    double subtotal = 0;
    qint64 count = 0;
    bool keepsDiscount = false;
    bool keepsDelivery = false;
    double total = 0;

    static CartTotals of(const QList<ProductModel> &lines, double discountAmount, double deliveryCharge,
                         bool isDeliveryOrder);
};
