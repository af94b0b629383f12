#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// One of the store's tables for dine-in orders.
struct TableModel {
    qint64 id = 0;
    QString table_number;
    QString table_type;
    QString is_active = QStringLiteral("yes");

    // An element of "tables" (id under "restaurant_tables_id"); an id that is not a number raises
    // json_fields::ReadError.
    static TableModel fromJson(const json_fields::Json &json);
    // A pos_tables row (id under "id").
    static TableModel fromMap(const json_fields::Json &row);
    json_fields::Json toMap() const;

    bool operator==(const TableModel &) const = default;
};
