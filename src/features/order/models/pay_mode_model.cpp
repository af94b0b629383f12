/*
 * Reads a payment method from JSON, writes it back under the same six keys, and picks the name and
 * picture addresses to show.
 */
#include "features/order/models/pay_mode_model.h"

#include "features/order/models/checkout_image_url.h"

using namespace json_fields;

PayModeModel PayModeModel::fromJson(const Json &json) {
    PayModeModel model;
    model.id = integer(json, "id");
    model.name = text(json, "name");
    model.name_ar = text(json, "name_ar");
    model.image = optionalText(json, "image");
    model.thumb = optionalText(json, "thumb");
    model.is_active = optionalText(json, "is_active");
    return model;
}

Json PayModeModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = toStd(name);
    json["name_ar"] = toStd(name_ar);
    json["image"] = orNull(image);
    json["thumb"] = orNull(thumb);
    json["is_active"] = orNull(is_active);
    return json;
}

QString PayModeModel::localizedName() const {
    return checkoutInArabic() ? name_ar : name;
}

// Looks at image alone. A caller that wants the small picture in its place has to ask
// getFullThumbUrl, since neither method falls back to the other's field.
std::optional<QString> PayModeModel::getFullImageUrl(const QString &baseUrl) const {
    return checkoutImageUrl(image, baseUrl);
}

std::optional<QString> PayModeModel::getFullThumbUrl(const QString &baseUrl) const {
    return checkoutImageUrl(thumb, baseUrl);
}
