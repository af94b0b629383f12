#pragma once

#include <QString>

#include <optional>

// What the sync queue does with a cart line's back-office row.
enum class CartSyncActionType {
    // Create the row, or replace it when it is known: an add-to-cart call.
    upsert,
    // Set the quantity of a known row.
    setQty,
    // Delete the row.
    remove,
};

// One operation of the cart sync queue, for one cart line.
struct PendingCartSyncOp {
    // The line's back-office row id (above 0) or its temporary id (below 0).
    qint64 lineKey = 0;
    CartSyncActionType action = CartSyncActionType::upsert;
    qint64 productId = 0;
    // The line's whole quantity after the edit, not a difference.
    qint64 quantity = 0;
    std::optional<qint64> variationId;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    // Chosen add-on ids joined with ",", and their quantities in the same order.
    std::optional<QString> addonIds;
    std::optional<QString> addonQtys;
    std::optional<QString> specialRequest;

    bool operator==(const PendingCartSyncOp &) const = default;
};
