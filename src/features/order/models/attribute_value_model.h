#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// One value of a product attribute; a colour value carries its colour in `label` ("#FF0000").
struct AttributeValueModel {
    qint64 id = 0;
    QString name;
    QString label;
    qint64 sorting = 0;
    qint64 status = 1;

    // Raises json_fields::ReadError when `json` is not an object.
    static AttributeValueModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;
    bool isColorValue() const;

    bool operator==(const AttributeValueModel &) const = default;
};
