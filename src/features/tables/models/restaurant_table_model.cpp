/*
 * Converts a table to and from JSON and makes changed copies of it. Reading accepts several names
 * for many fields, while writing uses one name for each, which reading also knows. The copying
 * methods leave the original untouched.
 */
#include "features/tables/models/restaurant_table_model.h"

#include "features/tables/models/table_fields.h"

using json_fields::Json;

RestaurantTableModel RestaurantTableModel::fromJson(const Json &object) {
    RestaurantTableModel table;
    table.id = table_fields::whole(object, {"id", "restaurant_tables_id"}, 0);
    table.tableNumber = table_fields::text(object, {"table_number", "name"});
    table.tableType = table_fields::text(object, {"table_type"}, table.tableType);
    table.tableFlage = table_fields::whole(object, {"table_flage", "table_flag", "flag"}, Flag::free);
    table.orderId = table_fields::optionalText(object, {"orderId", "order_id"});
    // An empty text or the word "null" counts as no order, so later checks of orderId don't take
    // it for a real one.
    if (table.orderId && (table.orderId->isEmpty() || *table.orderId == QLatin1String("null")))
        table.orderId.reset();
    table.capacity = table_fields::whole(object, {"capacity", "seat", "table_capacity", "seats"}, 4);
    table.staffName = table_fields::optionalText(object, {"staff_name", "waiter_name", "staff"});
    // Without a branch_id the table keeps an empty branchId, which toJson writes as null.
    if (json_fields::present(object, "branch_id"))
        table.branchId = json_fields::truncatedWhole(json_fields::member(object, "branch_id"));
    table.branchName = json_fields::optionalText(object, "branch_name");
    table.isActive = json_fields::text(object, "is_active", table.isActive);
    return table;
}

Json RestaurantTableModel::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["table_number"] = json_fields::toStd(tableNumber);
    object["table_type"] = json_fields::toStd(tableType);
    object["table_flage"] = tableFlage;
    object["orderId"] = json_fields::orNull(orderId);
    object["capacity"] = capacity;
    object["staff_name"] = json_fields::orNull(staffName);
    object["branch_id"] = branchId ? Json(*branchId) : Json();
    object["branch_name"] = json_fields::orNull(branchName);
    object["is_active"] = json_fields::toStd(isActive);
    return object;
}

// A change that isn't set keeps the old value. Removing an order or staff name therefore needs a
// change that is set to `cleared`, as freed does.
RestaurantTableModel RestaurantTableModel::copyWith(const Changes &changes) const {
    RestaurantTableModel copy = *this;
    if (changes.tableFlage)
        copy.tableFlage = *changes.tableFlage;
    if (changes.orderId)
        copy.orderId = *changes.orderId;
    if (changes.staffName)
        copy.staffName = *changes.staffName;
    return copy;
}

RestaurantTableModel RestaurantTableModel::freed() const {
    return copyWith({.tableFlage = Flag::free, .orderId = cleared, .staffName = cleared});
}

// The order id without outer spaces, or the table's own id when that leaves nothing: " 57 " gives
// "57", while a blank or missing order on table 12 gives "12".
QString RestaurantTableModel::orderKey() const {
    const QString trimmed = orderId.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? QString::number(id) : trimmed;
}
