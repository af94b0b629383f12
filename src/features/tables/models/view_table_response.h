#pragma once

#include "core/json_fields/json_fields.h"
#include "features/tables/models/restaurant_table_model.h"
#include "features/tables/models/table_branch_model.h"
#include "features/tables/models/table_staff_model.h"

#include <QList>
#include <QString>

// The table-list reply: the tables, the branches that have tables and the staff who serve them.
struct ViewTableResponse {
    QList<RestaurantTableModel> tables;
    QList<TableBranchModel> branches;
    QList<TableStaffModel> staff;

    // Never fails: a list that is not there or not a list is empty, elements that are not objects and
    // branches whose id cannot be read are skipped.
    static ViewTableResponse fromJson(const json_fields::Json &object, const QString &languageCode);
};
