/*
 * Builds a search hit from JSON that may name the same field in different ways.
 */
#include "features/tables/models/menu_search_item_model.h"

#include "features/tables/models/table_fields.h"

using json_fields::Json;

MenuSearchItemModel MenuSearchItemModel::fromJson(const Json &object) {
    MenuSearchItemModel item;
    item.recipeId = table_fields::whole(object, {"id", "recipe_id"}, 0);
    item.title = table_fields::text(object, {"name", "recipe_name", "title"});
    item.price = table_fields::amount(object, {"price", "cost"});
    const Json &flag = json_fields::firstOf(object, {"has_subproduct", "has_subproducts", "is_subproduct"});
    const QString flagText = json_fields::textForm(flag);
    // The type is tested first because get throws on a mismatched type. The value true, the number
    // 1 and the texts "1" and "yes" all set the flag.
    item.hasSubproducts = (flag.is_boolean() && flag.get<bool>()) ||
                          (flag.is_number() && flag.get<double>() == 1) || flagText == QLatin1String("1") ||
                          flagText == QLatin1String("yes");
    return item;
}
