/*
 * Converts a product's gallery between its JSON form, given as a list or as text holding one, and
 * picture models. Reading is all or nothing: one malformed picture raises and no list is returned.
 */
#include "features/order/models/gallery_image_model.h"

using namespace json_fields;

QList<GalleryImageModel> GalleryImageModel::listFromJson(const Json &value) {
    const Json list = decodeText(value);
    if (!list.is_array()) {
        // Tests the original value, not the decoded one: text that yields no list raises, while
        // null or another non-list value gives an empty gallery.
        if (value.is_string())
            throw ReadError("the gallery text is not a JSON list");
        return {};
    }
    QList<GalleryImageModel> gallery;
    for (const Json &element : list)
        gallery.append(fromJson(element));
    return gallery;
}

GalleryImageModel GalleryImageModel::fromJson(const Json &json) {
    requireObject(json, "a gallery picture");
    const auto id = strictInteger(json, "id");
    if (!id)
        throw ReadError("a gallery picture has no \"id\"");
    GalleryImageModel model;
    model.id = *id;
    // The 0 stands in for an absent number.
    model.recipe_id = strictInteger(json, "recipe_id").value_or(0);
    model.image_path = text(json, "image_path");
    model.sort_order = strictInteger(json, "sort_order").value_or(0);
    return model;
}

// Produces text that the list reader accepts again.
QString GalleryImageModel::listToJson(const QList<GalleryImageModel> &gallery) {
    Json list = Json::array();
    for (const GalleryImageModel &image : gallery)
        list.push_back(image.toJson());
    return toQString(list.dump());
}

Json GalleryImageModel::toJson() const {
    Json json = Json::object();
    json["id"] = id;
    json["recipe_id"] = recipe_id;
    json["image_path"] = toStd(image_path);
    json["sort_order"] = sort_order;
    return json;
}
