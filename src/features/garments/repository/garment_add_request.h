#pragma once

#include <QString>

#include <optional>

// One add of a garment line to the back-office cart.
struct GarmentAddRequest {
    qint64 productId = 0;
    qint64 variationId = 0;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    qint64 quantity = 1;
    // None or empty: the add opens a new order.
    std::optional<QString> orderId;
    // The back-office row to raise; none or empty adds a new one.
    std::optional<QString> listId;
};
