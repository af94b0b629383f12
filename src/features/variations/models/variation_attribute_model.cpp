/*
 * Converts one attribute pair between its JSON object and the struct. Both directions use the same
 * four keys, so a key renamed in one must be renamed in the other, or toJson output no longer
 * reads back.
 */
#include "features/variations/models/variation_attribute_model.h"

using namespace json_fields;

VariationAttributeModel VariationAttributeModel::fromJson(const Json &json) {
    VariationAttributeModel model;
    model.attributeId = integer(json, "attribute_id");
    model.attributeName = text(json, "attribute_name");
    model.attributeValueId = integer(json, "attribute_value_id");
    model.attributeValue = text(json, "attribute_value");
    return model;
}

Json VariationAttributeModel::toJson() const {
    Json json = Json::object();
    json["attribute_id"] = attributeId;
    json["attribute_name"] = toStd(attributeName);
    json["attribute_value_id"] = attributeValueId;
    json["attribute_value"] = toStd(attributeValue);
    return json;
}
