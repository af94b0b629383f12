/*
 * Reads an order source from JSON, writes it back under the same six keys, and picks the name and
 * picture address to show for the current language and base address.
 */
#include "features/order/models/order_source_model.h"

#include "features/order/models/checkout_image_url.h"

using namespace json_fields;

OrderSourceModel OrderSourceModel::fromJson(const Json &json) {
    OrderSourceModel model;
    model.id = integer(json, "id");
    model.name = text(json, "name");
    model.name_ar = text(json, "name_ar");
    model.thumb = optionalText(json, "thumb");
    model.is_active = optionalText(json, "is_active");
    // Lower-cased while reading, so "Online" and "online" compare equal afterwards. Without a type
    // the field stays unset.
    if (auto type = optionalText(json, "sources_type"))
        model.sources_type = type->toLower();
    return model;
}

Json OrderSourceModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = toStd(name);
    json["name_ar"] = toStd(name_ar);
    json["thumb"] = orNull(thumb);
    json["is_active"] = orNull(is_active);
    json["sources_type"] = orNull(sources_type);
    return json;
}

QString OrderSourceModel::localizedName() const {
    return checkoutInArabic() ? name_ar : name;
}

std::optional<QString> OrderSourceModel::getFullImageUrl(const QString &baseUrl) const {
    return checkoutImageUrl(thumb, baseUrl);
}
