/*
 * Builds one order line from a reply object whose fields may come under several names, with the
 * sub-products read as nested records.
 */
#include "features/tables/models/table_cart_item_model.h"

#include "features/tables/models/table_fields.h"
#include "features/tables/models/table_list_reading.h"

using json_fields::Json;

TableCartItemModel TableCartItemModel::fromJson(const Json &object) {
    TableCartItemModel item;
    item.itemName =
        table_fields::text(object, {"name", "product_name", "recipe_name", "title", "title_ar", "item_name"});
    item.quantity = table_fields::whole(object, {"qty", "quantity"}, 1);
    const Json &total = json_fields::firstOf(object, {"total", "item_total"});
    // A total that is there but unreadable gives 0; only a missing or null one leads to the
    // calculation below.
    if (!total.is_null()) {
        item.total = json_fields::decimal(total).value_or(0);
    } else {
        // Without a total the line is worth price times quantity, both only as numbers.
        const Json &price = json_fields::firstOf(object, {"price", "item_price"});
        const Json &quantity = json_fields::firstOf(object, {"qty", "quantity"});
        const Json priceValue = price.is_null() ? Json(0) : price;
        const Json quantityValue = quantity.is_null() ? Json(1) : quantity;
        // Price 2.5 and quantity 3 give 7.5. A price sent as text leaves the total at 0. The
        // quantity is used uncut here, so 1.5 at price 4 gives 6 although the quantity field holds
        // 1.
        if (priceValue.is_number() && quantityValue.is_number())
            item.total = priceValue.get<double>() * quantityValue.get<double>();
    }
    item.subproducts = table_list_reading::objectsOf<TableCartSubproductModel>(
        json_fields::firstOf(object, {"subproducts", "sub_products", "addons"}));
    item.specialRequest =
        table_fields::optionalText(object, {"special_request", "specialRequest", "notes", "note",
                                            "item_notes", "item_note", "instructions"});
    return item;
}
