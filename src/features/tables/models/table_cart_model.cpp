/*
 * Flattens a cart reply into one record. Each field is looked up through a fixed list of keys,
 * some in the source object and some in the outer reply, and the first non-null value is
 * converted. The lines are found last, because they may sit under several names or be the inner
 * list itself.
 */
#include "features/tables/models/table_cart_model.h"

#include "features/tables/models/table_list_reading.h"

using json_fields::Json;

const TableCartModel TableCartModel::empty{};

namespace {

// A key of the source object S or of the outer reply R, tried in the order given.
struct Key {
    bool outer;
    const char *name;
};

const Json &first(const Json &source, const Json &reply, std::initializer_list<Key> keys) {
    for (const Key &key : keys) {
        const Json &value = json_fields::member(key.outer ? reply : source, key.name);
        if (!value.is_null())
            return value;
    }
    // Shared and static because the function returns a reference, which must stay valid when no
    // key matches.
    static const Json none;
    return none;
}

std::optional<QString> textOf(const Json &value) {
    if (value.is_null())
        return std::nullopt;
    return json_fields::textForm(value);
}

// Missing, null and unreadable amounts all become 0.
double amountOf(const Json &value) {
    return json_fields::decimal(value).value_or(0);
}

} // namespace

TableCartModel TableCartModel::fromJson(const Json &reply) {
    const Json &data = json_fields::member(reply, "data");
    // When "data" is not an object, source and reply are the same object, so inner and outer keys
    // are then looked up in one place.
    const Json &source = data.is_object() ? data : reply;
    TableCartModel cart;
    cart.orderId = textOf(first(source, reply, {{false, "order_id"}, {true, "order_id"}, {true, "orderId"}}));
    cart.orderUniqueId =
        textOf(first(source, reply, {{false, "order_unique_id"}, {true, "order_unique_id"}}));
    cart.tableNumber =
        textOf(first(source, reply, {{false, "table_number"}, {false, "table"}, {true, "table_number"}}));
    cart.staffName =
        textOf(first(source, reply, {{false, "staff_name"}, {false, "waiter_name"}, {true, "staff_name"}}));
    cart.subtotal =
        amountOf(first(source, reply, {{false, "subtotal"}, {false, "sub_total"}, {true, "subtotal"}}));
    cart.tax = amountOf(first(source, reply, {{false, "tax"}, {false, "tax_amount"}, {true, "tax"}}));
    cart.total = amountOf(first(source, reply,
                                {{false, "total"},
                                 {false, "total_payable"},
                                 {false, "grand_total"},
                                 {true, "total_payable"},
                                 {true, "total"}}));
    // An inner "data" counts for the lines only when it is a list.
    const Json &innerData = json_fields::member(source, "data");
    const Json *lines = &first(
        source, reply, {{false, "items"}, {false, "cart"}, {false, "products"}, {false, "cart_items"}});
    // Only null moves on to the fallbacks: an "items" that is, say, a text is kept and then read
    // as no lines, even if "cart_items" holds a list.
    if (lines->is_null())
        lines = innerData.is_array() ? &innerData : &json_fields::member(reply, "cart_items");
    cart.items = table_list_reading::objectsOf<TableCartItemModel>(*lines);
    return cart;
}
