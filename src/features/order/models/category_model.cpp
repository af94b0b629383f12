/*
 * Reads a category from JSON, writes it back under the same keys, and builds its picture
 * addresses. Network objects and local table rows share one reader, so a key changed in the reader
 * must change in the writer too, or stored categories lose that field.
 */
#include "features/order/models/category_model.h"

using namespace json_fields;

namespace {

// Only an absent path gives no address; an empty one gives the base and a slash. The slash is
// always added, so the base should not end in one.
std::optional<QString> fullUrl(const std::optional<QString> &path, const QString &baseUrl) {
    if (!path)
        return std::nullopt;
    // The prefix test also covers "https" and leaves such an address as it is.
    if (path->startsWith(QLatin1String("http")))
        return *path;
    return baseUrl + QLatin1Char('/') + *path;
}

} // namespace

CategoryModel CategoryModel::fromJson(const Json &json) {
    CategoryModel model;
    model.id = integer(json, "id");
    model.name = text(json, "name");
    // Falls back to the name just read, so the name has to be read first.
    model.name_ar = text(json, "name_ar", model.name);
    model.image = optionalText(json, "image");
    model.thumb = optionalText(json, "thumb");
    model.encode_image = optionalText(json, "encode_image");
    // A category without this key counts as active.
    model.is_active = text(json, "is_active", QStringLiteral("yes"));
    model.priority = integer(json, "priority");
    model.seo = optionalText(json, "seo");
    model.created_date = optionalText(json, "created_date");
    model.modified_date = optionalText(json, "modified_date");
    return model;
}

CategoryModel CategoryModel::fromMap(const Json &row) {
    return fromJson(row);
}

Json CategoryModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["name"] = toStd(name);
    json["name_ar"] = toStd(name_ar);
    json["image"] = orNull(image);
    json["thumb"] = orNull(thumb);
    json["encode_image"] = orNull(encode_image);
    json["is_active"] = toStd(is_active);
    json["priority"] = priority;
    json["seo"] = orNull(seo);
    json["created_date"] = orNull(created_date);
    json["modified_date"] = orNull(modified_date);
    return json;
}

std::optional<QString> CategoryModel::getFullImageUrl(const QString &baseUrl) const {
    return fullUrl(image, baseUrl);
}

std::optional<QString> CategoryModel::getFullThumbUrl(const QString &baseUrl) const {
    return fullUrl(thumb, baseUrl);
}

QString CategoryModel::toString() const {
    return QStringLiteral("CategoryModel(id: %1, name: %2, nameAr: %3, isActive: %4)")
        .arg(QString::number(id), name, name_ar, is_active);
}
