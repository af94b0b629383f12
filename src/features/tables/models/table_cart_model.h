#pragma once

#include "core/json_fields/json_fields.h"
#include "features/tables/models/table_cart_item_model.h"

#include <QList>
#include <QString>

#include <optional>

// A table's order as the back office keeps it: its amounts and lines.
struct TableCartModel {
    std::optional<QString> orderId;
    std::optional<QString> orderUniqueId;
    std::optional<QString> tableNumber;
    std::optional<QString> staffName;
    double subtotal = 0;
    double tax = 0;
    double total = 0;
    QList<TableCartItemModel> items;

    // Reads the "loadcart" reply; the fields may sit in an object "data" or in the reply itself.
    static TableCartModel fromJson(const json_fields::Json &reply);
    // No order: what a table shows when none could be loaded.
    static const TableCartModel empty;

    bool operator==(const TableCartModel &) const = default;
};
