#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/attribute_value_model.h"

#include <QList>
#include <QString>

// One axis along which a product's variations differ, such as size or colour, with its values.
struct AttributeModel {
    qint64 attribute_id = 0;
    QString attribute_name;
    qint64 sorting = 0;
    qint64 status = 1;
    QList<AttributeValueModel> values;

    // Any value: a list, an object holding "product_attributes", or the JSON text of either. One
    // unreadable element drops the whole list.
    static QList<AttributeModel> listFromJson(const json_fields::Json &data);
    // Raises json_fields::ReadError on a value that is not an object or a "values" that is not a list.
    static AttributeModel fromJson(const json_fields::Json &json);
    static QString listToJson(const QList<AttributeModel> &attributes);
    json_fields::Json toJson() const;
    bool isColorAttribute() const;

    bool operator==(const AttributeModel &) const = default;
};
