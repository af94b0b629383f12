#pragma once

#include "core/json_fields/json_fields.h"
#include "features/garments/models/garment_product_model.h"
#include "features/variations/models/garment_variation_model.h"

#include <QString>

#include <optional>

// One line of the garment cart mirror. A value: an edit makes a new line.
struct GarmentCartItem {
    GarmentProductModel product;
    std::optional<GarmentVariationModel> variation;
    qint64 quantity = 1;
    // A back-office cart row (1 or more), a temporary key (below 0), or none until the line needs one.
    std::optional<qint64> cartItemId;

    // The variation's selling price, else the product's price.
    double unitPrice() const;
    GarmentCartItem withKey(std::optional<qint64> key) const;
    GarmentCartItem withQuantity(qint64 units) const;
    // The "cart_offline" row of an add of this line to `orderId`'s cart.
    json_fields::Json toOfflineMap(const std::optional<QString> &orderId) const;
    QString toString() const;
};
