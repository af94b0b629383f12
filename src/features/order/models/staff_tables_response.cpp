/*
 * Builds the reply in one pass, the two flags first and then each list element through its own
 * model's reader, so an error raised there ends the whole read.
 */
#include "features/order/models/staff_tables_response.h"

using namespace json_fields;

namespace {

bool flag(const Json &json, const char *key) {
    const Json &value = member(json, key);
    // Null is ruled out before the text form is compared.
    return !value.is_null() && textForm(value) == QLatin1String("1");
}

} // namespace

StaffTablesResponse StaffTablesResponse::fromJson(const Json &json) {
    requireObject(json, "the staff and tables reply");
    StaffTablesResponse response;
    response.pos_staff_option = flag(json, "pos_staff_option");
    response.pos_table_option = flag(json, "pos_table_option");
    for (const Json &element : listMember(json, "staff"))
        response.staff.append(StaffModel::fromJson(element));
    for (const Json &element : listMember(json, "tables"))
        response.tables.append(TableModel::fromJson(element));
    return response;
}
