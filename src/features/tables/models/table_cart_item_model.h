/*
 * Holds one order line as plain values that compare field by field.
 */
#pragma once

#include "core/json_fields/json_fields.h"
#include "features/tables/models/table_cart_subproduct_model.h"

#include <QList>
#include <QString>

#include <optional>

// One line of a table's order.
struct TableCartItemModel {
    QString itemName;
    qint64 quantity = 1;
    double total = 0;
    QList<TableCartSubproductModel> subproducts;
    // None when no accepted note key has a non-null value, so an absent note differs from an empty
    // one.
    std::optional<QString> specialRequest;

    static TableCartItemModel fromJson(const json_fields::Json &object);

    bool operator==(const TableCartItemModel &) const = default;
};
