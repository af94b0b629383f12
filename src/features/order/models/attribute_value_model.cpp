/*
 * Converts one attribute value to and from JSON under the same five keys, and tells a colour by
 * the shape of its label.
 */
#include "features/order/models/attribute_value_model.h"

using namespace json_fields;

AttributeValueModel AttributeValueModel::fromJson(const Json &json) {
    requireObject(json, "an attribute value");
    AttributeValueModel model;
    model.id = integer(json, "id");
    model.name = text(json, "name");
    model.label = text(json, "label");
    model.sorting = integer(json, "sorting");
    model.status = integer(json, "status", 1);
    return model;
}

Json AttributeValueModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = toStd(name);
    json["label"] = toStd(label);
    json["sorting"] = sorting;
    json["status"] = status;
    return json;
}

bool AttributeValueModel::isColorValue() const {
    const QString trimmed = label.trimmed();
    // The leading # and the length decide, the digits are not read: "#FFF" has 4 characters and
    // passes, "#FF" does not.
    return trimmed.startsWith(QLatin1Char('#')) && trimmed.size() >= 4;
}
