#pragma once

#include "core/json_fields/json_fields.h"
#include "features/order/models/staff_model.h"
#include "features/order/models/table_model.h"

#include <QList>

// The store's staff and tables, and whether the dine-in forms offer them as lists.
struct StaffTablesResponse {
    bool pos_staff_option = false;
    bool pos_table_option = false;
    QList<StaffModel> staff;
    QList<TableModel> tables;

    // The whole "get_staff_tables" reply. A flag is on exactly when its text form is "1"; a missing
    // list is empty. Raises json_fields::ReadError on a list that is no list or a malformed element.
    static StaffTablesResponse fromJson(const json_fields::Json &json);

    bool operator==(const StaffTablesResponse &) const = default;
};
