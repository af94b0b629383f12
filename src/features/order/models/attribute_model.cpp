/*
 * Reads attributes and their values from JSON and writes them back under the same keys. Reading
 * goes down from the list to each attribute and on to each of its values, and an error raised at
 * either depth travels up to listFromJson, which turns it into an empty list; a direct call of
 * fromJson lets it through.
 */
#include "features/order/models/attribute_model.h"

using namespace json_fields;

QList<AttributeModel> AttributeModel::listFromJson(const Json &data) {
    try {
        const Json elements = embeddedList(data, "product_attributes");
        QList<AttributeModel> attributes;
        for (const Json &element : elements)
            attributes.append(fromJson(decodeText(element)));
        return attributes;
    } catch (const std::exception &) {
        // Attributes already read go too, so a caller cannot tell a failed read from a product
        // without attributes.
        return {};
    }
}

AttributeModel AttributeModel::fromJson(const Json &json) {
    requireObject(json, "an attribute");
    AttributeModel model;
    model.attribute_id = integer(json, "attribute_id");
    model.attribute_name = text(json, "attribute_name");
    model.sorting = integer(json, "sorting");
    model.status = integer(json, "status", 1);
    for (const Json &element : listMember(json, "values"))
        model.values.append(AttributeValueModel::fromJson(decodeText(element)));
    return model;
}

QString AttributeModel::listToJson(const QList<AttributeModel> &attributes) {
    Json list = Json::array();
    for (const AttributeModel &attribute : attributes)
        list.push_back(attribute.toJson());
    return toQString(list.dump());
}

Json AttributeModel::toJson() const {
    Json json = Json::object();
    json["attribute_id"] = attribute_id;
    json["attribute_name"] = toStd(attribute_name);
    json["sorting"] = sorting;
    json["status"] = status;
    Json list = Json::array();
    for (const AttributeValueModel &value : values)
        list.push_back(value.toJson());
    json["values"] = std::move(list);
    return json;
}

// The name is tried first, in English without regard to case and in Arabic. Failing that, one
// value with a colour label is enough: "Shade" with a value labelled "#FF0000" counts as colour.
bool AttributeModel::isColorAttribute() const {
    const QString lower = attribute_name.toLower();
    if (lower.contains(QLatin1String("color")) || lower.contains(QLatin1String("colour")) ||
        attribute_name.contains(QStringLiteral("لون")) || attribute_name.contains(QStringLiteral("ألوان")))
        return true;
    for (const AttributeValueModel &value : values) {
        if (value.isColorValue())
            return true;
    }
    return false;
}
