#pragma once

#include "features/order/models/product_model.h"

#include <optional>

class OrderController;

// One confirmed pick as the cart engine operation that carries it out, with that operation's arguments.
struct VariationPickerCommand {
    enum class Operation {
        AddToCartWithVariation,
        UpdateCartItemVariation,
        AddToCartWithAddons,
        UpdateCartItemAddons,
        AddToCart,
        UpdateCartItemQuantity,
    };

    Operation operation = Operation::AddToCart;
    // The product for an add, the cart line for an update.
    ProductModel target;
    qint64 quantity = 1;
    std::optional<GarmentVariationModel> variation;
    QString addonIds;
    QString addonQtys;
    QString note;

    // Starts the operation; the engine changes the cart at once and synchronises it on its own.
    void applyTo(OrderController &engine) const;
};
