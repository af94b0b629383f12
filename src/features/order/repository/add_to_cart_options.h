#pragma once

#include <QString>

#include <optional>

// The named arguments of an add to the back-office cart.
struct AddToCartOptions {
    // The cart to add to; none or empty opens a new one.
    std::optional<QString> orderId;
    // The back-office row the line already has.
    std::optional<QString> listId;
    std::optional<qint64> variationId;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    // A replay of a queued call: nothing is queued again and a thrown error reaches the caller.
    bool isSync = false;
};
