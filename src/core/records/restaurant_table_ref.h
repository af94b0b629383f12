#pragma once

#include <QString>

#include <optional>

// What the cart engine reads of a restaurant table: its number, the back-office order on it and its
// waiter.
struct RestaurantTableRef {
    QString tableNumber;
    std::optional<QString> orderId;
    std::optional<QString> staffName;

    bool operator==(const RestaurantTableRef &) const = default;
};
