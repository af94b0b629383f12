/*
 * Splits the table-list reply into tables, branches and staff. Each list is searched at the top
 * level first and then inside "data", and its object elements are handed to the matching model's
 * fromJson.
 */
#include "features/tables/models/view_table_response.h"

using json_fields::Json;

namespace {

// The list under `key`, else under `key` inside an object "data".
const Json &listOf(const Json &reply, const char *key) {
    const Json &own = json_fields::member(reply, key);
    // A non-null value at the top level wins even when it is not a list; the copy inside "data" is
    // then not consulted.
    if (!own.is_null())
        return own;
    return json_fields::member(json_fields::member(reply, "data"), key);
}

template <typename Read> void eachObject(const Json &list, Read read) {
    if (!list.is_array())
        return;
    for (const Json &element : list)
        if (element.is_object())
            read(element);
}

} // namespace

ViewTableResponse ViewTableResponse::fromJson(const Json &object, const QString &languageCode) {
    ViewTableResponse response;
    const Json *tables = &listOf(object, "tables");
    // Here "data" may itself be the list of tables; if it is an object, eachObject adds nothing.
    if (tables->is_null())
        tables = &json_fields::member(object, "data");
    eachObject(*tables,
               [&](const Json &table) { response.tables.append(RestaurantTableModel::fromJson(table)); });
    eachObject(listOf(object, "branches"), [&](const Json &branch) {
        if (auto read = TableBranchModel::fromJson(branch))
            response.branches.append(*read);
    });
    eachObject(listOf(object, "staff"), [&](const Json &staff) {
        response.staff.append(TableStaffModel::fromJson(staff, languageCode));
    });
    return response;
}
