/*
 * Reads a brand that comes either as an object or as JSON text of one, and writes it back as an
 * object with null for an absent image or description.
 */
#include "features/order/models/brand_model.h"

using namespace json_fields;

std::optional<BrandModel> BrandModel::fromJsonNullable(const Json &value) {
    // Read outside the try block, so an error in an object reaches the caller, while one in the
    // text form ends as none.
    if (value.is_object())
        return fromJson(value);
    if (!value.is_string())
        return std::nullopt;
    try {
        return fromJson(decodeText(value));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

BrandModel BrandModel::fromJson(const Json &json) {
    requireObject(json, "a brand");
    BrandModel model;
    // A brand without an id gets 0, and toJson then writes 0, not null.
    model.brand_id = strictInteger(json, "brand_id").value_or(0);
    model.brand_name = text(json, "brand_name");
    model.brand_name_ar = text(json, "brand_name_ar");
    model.brand_image = optionalText(json, "brand_image");
    model.brand_description = optionalText(json, "brand_description");
    return model;
}

Json BrandModel::toJson() const {
    Json json = Json::object();
    json["brand_id"] = brand_id;
    json["brand_name"] = toStd(brand_name);
    json["brand_name_ar"] = toStd(brand_name_ar);
    json["brand_image"] = orNull(brand_image);
    json["brand_description"] = orNull(brand_description);
    return json;
}
