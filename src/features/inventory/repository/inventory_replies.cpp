/*
 * Finds the product list, the add-on list or the single add-on inside replies of differing shapes,
 * and judges whether an add-on write was carried out. The list functions return references into
 * the body they are given, so that body must outlive the result; addonObject() returns a copy
 * instead.
 */
#include "features/inventory/repository/inventory_replies.h"

namespace inventory_replies {

namespace {

const Json &emptyList() {
    // Static, so a reference to it stays valid after the call and can stand in for a missing list.
    static const Json empty = Json::array();
    return empty;
}

// The value of the first key present in `object` (a non-list value gives an empty list), or none.
const Json *listUnderFirstKey(const Json &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        // Presence decides, not type: with "products" tried first, {"products": null, "data": [1]}
        // gives an empty list and "data" is never looked at.
        if (object.contains(key)) {
            const Json &value = object.at(key);
            return value.is_array() ? &value : &emptyList();
        }
    }
    return nullptr;
}

// The first of `keys` whose value is a list.
const Json &firstList(const Json &object, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        // Unlike listUnderFirstKey(), a key whose value is not a list is passed over and the next
        // one is tried.
        const Json &value = json_fields::member(object, key);
        if (value.is_array())
            return value;
    }
    return emptyList();
}

} // namespace

const Json &productList(const Json &body, ProductKeys order) {
    if (body.is_object()) {
        const Json *found = order == ProductKeys::productsFirst
                                ? listUnderFirstKey(body, {"products", "data"})
                                : listUnderFirstKey(body, {"data", "products"});
        return found ? *found : emptyList();
    }
    return body.is_array() ? body : emptyList();
}

const Json &addonList(const Json &body) {
    if (body.is_array())
        return body;
    if (!body.is_object())
        return emptyList();
    const Json &data = json_fields::member(body, "data");
    if (data.is_array())
        return data;
    // A wrapped reply such as {"data": {"items": [...]}} is searched one level down, and the outer
    // keys are then not tried.
    if (data.is_object())
        return firstList(data, {"data", "addons", "list", "items"});
    return firstList(body, {"addons", "list", "items"});
}

std::optional<Json> addonObject(const Json &body) {
    if (!body.is_object())
        return std::nullopt;
    // Once "data" is present it settles the answer: the object nested in it wins, then "data"
    // itself, and otherwise there is none, even if "addon" is there too.
    if (body.contains("data")) {
        const Json &data = body.at("data");
        const Json &inner = json_fields::member(data, "data");
        if (inner.is_object())
            return inner;
        if (data.is_object())
            return data;
        return std::nullopt;
    }
    const Json &addon = json_fields::member(body, "addon");
    if (addon.is_object())
        return addon;
    // A bare add-on is recognised by one of these keys, so an unrelated object is not taken for
    // one.
    if (body.contains("addons_name") || body.contains("addons_id") || body.contains("id"))
        return body;
    return std::nullopt;
}

bool addonReplySucceeded(const Json &reply) {
    if (!reply.is_object())
        return false;
    const Json &status = json_fields::member(reply, "status");
    const Json &success = json_fields::member(reply, "success");
    const bool statusSaysDone = (status.is_number() && status.get<double>() == 200) ||
                                (status.is_string() && (status == "200" || status == "success"));
    // Either sign of success is enough: {"status": 500, "success": true} counts as done.
    if (statusSaysDone || (success.is_boolean() && success.get<bool>()))
        return true;
    if (reply.contains("status"))
        return false;
    return !(success.is_boolean() && !success.get<bool>());
}

} // namespace inventory_replies
