/*
 * Turns one reply object into an add-item option; a missing or unreadable value leaves id 0, an
 * empty name or price 0.
 */
#include "features/tables/models/subproduct_option_model.h"

#include "features/tables/models/table_fields.h"

SubproductOptionModel SubproductOptionModel::fromJson(const json_fields::Json &object) {
    SubproductOptionModel option;
    option.id = table_fields::whole(object, {"id"}, 0);
    option.name = table_fields::text(object, {"name", "title"});
    option.price = table_fields::amount(object, {"price"});
    return option;
}
