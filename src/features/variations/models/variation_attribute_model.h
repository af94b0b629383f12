#pragma once

#include "core/json_fields/json_fields.h"

#include <QString>

// One attribute pair of a variation, such as Size: Large.
struct VariationAttributeModel {
    qint64 attributeId = 0;
    QString attributeName;
    qint64 attributeValueId = 0;
    QString attributeValue;

    static VariationAttributeModel fromJson(const json_fields::Json &json);
    json_fields::Json toJson() const;

    bool operator==(const VariationAttributeModel &) const = default;
};
