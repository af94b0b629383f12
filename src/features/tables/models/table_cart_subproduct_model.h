#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// A sub-product or add-on of a line of a table's order.
struct TableCartSubproductModel {
    qint64 id = 0;
    QString name;
    // The unit price.
    double price = 0;
    qint64 qty = 1;

    static TableCartSubproductModel fromJson(const json_fields::Json &object);
    json_fields::Json toJson() const;

    bool operator==(const TableCartSubproductModel &) const = default;
};
