#pragma once

#include "core/json_fields/json_fields.h"

#include <optional>

// How the inventory reads the back office's replies, which are not shaped alike: each rule tries the
// known keys in a fixed order.
namespace inventory_replies {

using json_fields::Json;

// The lists below are parts of the body given, or one shared empty list, so a reply of thousands of
// products is never copied.

// Which key a product reply is searched under first: "productAjax" names "products" first,
// "fetch-products" "data" first.
enum class ProductKeys { productsFirst, dataFirst };

// The product list of a reply (a key whose value is not a list gives an empty list); an empty list
// when neither key is there and the body is not itself a list.
const Json &productList(const Json &body, ProductKeys order);
// The add-on list of an "addons" reply; an empty list when none is found.
const Json &addonList(const Json &body);
// The add-on object of an "addon_get" reply, or none.
std::optional<Json> addonObject(const Json &body);
// Whether an add-on save or delete reply says it was done: "status" 200, "200" or "success", or
// "success" true, wins; then anything that is not an object, another "status" or "success" false is a
// failure; an object with neither key is a success.
bool addonReplySucceeded(const Json &reply);

} // namespace inventory_replies
