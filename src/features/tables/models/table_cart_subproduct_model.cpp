/*
 * Reads a sub-product of an order line under any of its accepted key names and writes it back to
 * JSON.
 */
#include "features/tables/models/table_cart_subproduct_model.h"

#include "features/tables/models/table_fields.h"

using json_fields::Json;

TableCartSubproductModel TableCartSubproductModel::fromJson(const Json &object) {
    TableCartSubproductModel subproduct;
    subproduct.id = table_fields::whole(object, {"id", "subproduct_id", "addon_id"}, 0);
    subproduct.name = table_fields::text(object, {"name", "title", "subproduct_name", "addon_name"});
    subproduct.price = table_fields::amount(object, {"price", "subproduct_price", "addon_price"});
    subproduct.qty = table_fields::whole(object, {"qty", "quantity"}, 1);
    return subproduct;
}

// Each value is written under the key that fromJson tries first, so a written object reads back
// without the alternative names.
Json TableCartSubproductModel::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["name"] = json_fields::toStd(name);
    object["price"] = price;
    object["qty"] = qty;
    return object;
}
