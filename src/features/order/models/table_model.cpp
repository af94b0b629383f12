/*
 * Reads and writes a table record; the two readers share one function and differ in the key that
 * holds the id.
 */
#include "features/order/models/table_model.h"

using namespace json_fields;

namespace {

TableModel read(const Json &json, const char *idKey) {
    requireObject(json, "a table");
    TableModel model;
    model.id = truncatedNumber(json, idKey);
    model.table_number = text(json, "table_number");
    model.table_type = text(json, "table_type");
    model.is_active = text(json, "is_active", QStringLiteral("yes"));
    return model;
}

} // namespace

TableModel TableModel::fromJson(const Json &json) {
    return read(json, "restaurant_tables_id");
}

TableModel TableModel::fromMap(const Json &row) {
    return read(row, "id");
}

// Writes the id under "id", so the result is read back with fromMap(), not fromJson(), which looks
// for the id under another key.
Json TableModel::toMap() const {
    Json row = Json::object();
    row["id"] = id;
    row["table_number"] = toStd(table_number);
    row["table_type"] = toStd(table_type);
    row["is_active"] = toStd(is_active);
    return row;
}
