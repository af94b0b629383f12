#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// A sub-product offered for a menu item in the add-item dialog.
struct SubproductOptionModel {
    qint64 id = 0;
    QString name;
    double price = 0;

    static SubproductOptionModel fromJson(const json_fields::Json &object);

    bool operator==(const SubproductOptionModel &) const = default;
};
